#include "support/http_fixture.h"

#include <thread>

#include "platform/core/main_thread.h"

namespace testsupport {

bool DrainUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    engine::MainThread::Drain();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

engine::HttpResponse Fetch(engine::HttpClient& client, engine::HttpRequestOptions options) {
  auto request = client.Send(std::move(options));
  if (!DrainUntil([&] { return request->isDone(); })) {
    request->Cancel();
    DrainUntil([&] { return request->isDone(); });
  }
  return request->response();
}

}  // namespace testsupport
