#include "support/full_listener.h"

#include "support/tcp_table.h"
#include "support/wait.h"

namespace testsupport {

namespace {

constexpr std::size_t kFillers = 4;

}  // namespace

FullListener::FullListener() {
  listener = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
  listener->Bind({engine::IPAddress::Loopback(), 0});
  listener->Listen(0);
  port = listener->LocalPort();
  for (std::size_t i = 0; i < kFillers; ++i) {
    auto s = engine::TcpSocket::Create(engine::AddressFamily::InterNetwork);
    fillers.push_back(s);
    threads.emplace_back([s, p = port] { s->Connect({engine::IPAddress::Loopback(), p}); });
  }
  // Ready once the queue is over its limit and every filler is past the start of its connect
  // (answered, or left in its handshake), so that no filler's handshake is counted as a new one.
  WaitFor([&] {
    fillerHandshakes = PendingHandshakes();
    return AcceptQueueFull(port) &&
           CountTcpSocketsTo(port, TcpState::established) + fillerHandshakes == kFillers;
  });
}

FullListener::~FullListener() {
  for (auto& s : fillers) s->Close();
  listener->Close();
  for (auto& t : threads) t.join();
}

std::size_t FullListener::PendingHandshakes() const { return CountTcpSocketsTo(port, TcpState::synSent); }

bool FullListener::WaitForNewHandshake() const {
  return WaitFor([&] { return PendingHandshakes() > fillerHandshakes; });
}

}  // namespace testsupport
