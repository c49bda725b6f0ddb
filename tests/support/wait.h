#pragma once
// The one bounded wait of the tests. Work that other threads do (a loopback peer, the HTTP client's
// workers, the worker pool) is waited for in real time, never by sleeping a guessed amount: a wait
// polls its condition and gives up after a limit, and frame stepping waits between frames only
// until the other thread has handed its work to the main thread. Hand-stepped frame time is never
// spent waiting, so frame counts and frame times stay exact.
#include <chrono>
#include <cstddef>
#include <functional>

#include "support/frame_driver.h"

namespace testsupport {

// Waits in real time, at most `limit`, until `condition` holds; returns whether it held.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(5));

// Without frames: runs what other threads post to the main thread until `condition` holds, at
// most `limit`; returns whether it held.
bool DrainUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits, at most `limit`, until other threads have posted `count` actions to the main thread,
// without running them.
bool WaitForPosted(std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(5));

// How StepUntil steps and waits between frames.
struct StepWait {
  double dt = FrameDriver::kDefaultDelta;
  int maxFrames = 200;
  // Before each frame, while nothing is posted to the main thread, waits up to this long for
  // another thread to post its work (0: steps at once).
  std::chrono::microseconds patience = std::chrono::milliseconds(20);
  // When set, the wait before a frame lasts only while this holds (work is out on another
  // thread), so idle frames cost no real time and `patience` can be long.
  std::function<bool()> busy = {};
};

// Waits while a request of the shared HTTP client is in flight, up to 5 s before each frame.
StepWait WhileHttpInFlight(double dt = FrameDriver::kDefaultDelta, int maxFrames = 200);

// Steps frames until `done` holds, waiting before each frame as `wait` says; returns whether
// `done` held within `wait.maxFrames` frames.
bool StepUntil(FrameDriver& driver, const std::function<bool()>& done, const StepWait& wait = {});

}  // namespace testsupport
