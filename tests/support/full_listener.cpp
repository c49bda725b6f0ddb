#include "support/full_listener.h"

#include <chrono>

namespace testsupport {

FullListener::FullListener() {
  listener = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  listener->Bind({engine::IPAddress::Loopback(), 0});
  listener->Listen(0);
  port = listener->LocalPort();
  for (int i = 0; i < 4; ++i) {
    auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
    fillers.push_back(s);
    threads.emplace_back([s, p = port] { s->Connect({engine::IPAddress::Loopback(), p}); });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the queue fill
}

FullListener::~FullListener() {
  for (auto& s : fillers) s->Close();
  listener->Close();
  for (auto& t : threads) t.join();
}

}  // namespace testsupport
