#include "support/wait.h"

#include <thread>

#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"

namespace testsupport {

namespace {

// Short enough that a condition is seen soon after it holds, long enough not to spin.
constexpr auto kPoll = std::chrono::milliseconds(1);
// Between frames the wait ends as soon as work is posted; a finer poll keeps stepped tests quick.
constexpr auto kFramePoll = std::chrono::microseconds(250);

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return condition();
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

bool DrainUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return WaitFor(
      [&] {
        engine::MainThread::Drain();
        return condition();
      },
      limit);
}

bool WaitForPosted(std::size_t count, std::chrono::milliseconds limit) {
  return WaitFor([&] { return engine::MainThread::Pending() >= count; }, limit);
}

StepWait WhileHttpInFlight(double dt, int maxFrames) {
  return {.dt = dt, .maxFrames = maxFrames, .patience = std::chrono::seconds(5), .busy = [] {
            return engine::HttpClient::Shared().activeCount() > 0;
          }};
}

bool StepUntil(FrameDriver& driver, const std::function<bool()>& done, const StepWait& wait) {
  for (int i = 0; i < wait.maxFrames; ++i) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + wait.patience;
    while (engine::MainThread::Pending() == 0 && (!wait.busy || wait.busy()) && !done() &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kFramePoll);
    driver.Step(1, wait.dt);
  }
  return done();
}

}  // namespace testsupport
