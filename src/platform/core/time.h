#pragma once
// The engine clocks. The frame loop advances them once per frame; tests drive them by hand.
#include <functional>

namespace engine {

class Time {
 public:
  static double deltaTime();          // scaled seconds of the current frame
  static double unscaledDeltaTime();  // real seconds of the current frame
  static double time();               // scaled seconds since start
  static double unscaledTime();       // unscaled seconds since start
  static double realtimeSinceStartup();
  static double timeScale();
  static void setTimeScale(double scale);
  static long frameCount();

  // Called by the frame loop at the start of each frame with the frame's real length.
  static void BeginFrame(double unscaledDelta);
  // True while the frame loop runs a frame; the loop sets it, code below the loop reads it.
  static bool inFrame();
  static void SetInFrame(bool stepping);

  // Real time source: by default a steady clock; a hand-stepped clock makes it follow the frames.
  static void UseManualRealtime(bool manual);
  static void AdvanceRealtime(double seconds);

  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace engine
