#pragma once
// Frame stepping against a loopback peer: between frames, waits (bounded, in real time) for work
// that the HTTP client hands to the main thread, so hand-stepped frame time is not spent waiting.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"
#include "support/frame_driver.h"

namespace testsupport {

// Steps frames of `dt` until `done` holds; before each frame, while a request of the shared HTTP
// client is in flight, waits up to `patience` for posted work. Returns whether `done` held within
// `maxFrames` frames.
inline bool StepUntilDone(FrameDriver& driver, const std::function<bool()>& done, double dt = 1.0 / 30,
                          int maxFrames = 200, std::chrono::milliseconds patience = std::chrono::seconds(5)) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    auto until = std::chrono::steady_clock::now() + patience;
    while (engine::MainThread::Pending() == 0 && engine::HttpClient::Shared().activeCount() > 0 &&
           std::chrono::steady_clock::now() < until && !done())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    driver.Step(1, dt);
  }
  return done();
}

// Waits in real time, at most `limit`, for a loopback peer to reach a state.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

}  // namespace testsupport
