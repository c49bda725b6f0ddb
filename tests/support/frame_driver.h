#pragma once
// Steps the engine frame by frame with hand-set frame times. Construction resets the world
// (objects, scenes, frame tasks, scene manager, frame-loop hooks, layer names, input, physics, clocks) and
// switches the real-time clock to manual, so each test starts from an empty scene at time 0; destruction
// resets again.
#include "platform/core/time.h"
#include "platform/loop/frame_loop.h"

namespace testsupport {

class FrameDriver {
 public:
  static constexpr double kDefaultDelta = 1.0 / 30;

  FrameDriver();
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // Runs `frames` frames of `dt` real seconds each.
  void Step(int frames = 1, double dt = kDefaultDelta);
  // Runs frames of `dt` until at least `seconds` of real time have passed; returns frames run.
  int StepSeconds(double seconds, double dt = kDefaultDelta);
  long frame() const { return engine::Time::frameCount(); }

  // The reset the constructor does, for tests that need a second fresh world.
  static void ResetWorld();
};

}  // namespace testsupport
