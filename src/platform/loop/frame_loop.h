#pragma once
// The one frame loop. Each Step(dt) runs, in order:
//   1. Time::BeginFrame(dt)          clocks advance; the render log (render_log.h) empties
//   2. MainThread::Drain()           work handed over by other threads
//   3. early hooks                   input injection, finished scene loads
//      input sampling                touches, mouse, keys and "pointer over UI" of this frame
//   4. Start                         for behaviours that have not started and are enabled
//      physics step                  trigger notices, while automatic simulation is on
//   5. Update                        per-frame step, then the navigation crowd (scaled time)
//   6. frame tasks                   whose wait is over (next frame, seconds, conditions)
//      animation step                animators, legacy animations and playing directors advance
//                                    on scaled time
//   7. LateUpdate                    after-frame step
//      trail step                    trails drop old points and record where their objects are
//   8. render pass                   each enabled camera's notices (render_pass.h), the draw list
//                                    (draw_list.h), then render hooks
//   9. end-of-frame waits
//  10. deferred destruction          Destroy() calls of this frame take effect
// The headless host calls Step with real frame times; tests use testsupport::FrameDriver.
#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase { Early, Render };

class FrameLoop {
 public:
  static void Step(double unscaledDeltaSeconds);

  // Application notices to every behaviour that is enabled and active in the hierarchy.
  static void SetPaused(bool paused);    // OnApplicationPause(paused)
  static void SetFocused(bool focused);  // OnApplicationFocus(focused)
  static void BroadcastQuit();           // OnApplicationQuit

  // Hooks run at their phase, in the order added. Returns an id for removal.
  static std::uint64_t AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(std::uint64_t id);

  // True while a Step is running.
  static bool inFrame();
  // Removes every hook (tests).
  static void Reset();
};

}  // namespace engine
