/*
 * Keeps one process-wide clock record that BeginFrame advances and the getters read. Scaled and
 * unscaled time are summed side by side, and real time comes from a steady clock or, in manual
 * mode, from a counter moved by frames and AdvanceRealtime.
 */
#include "platform/core/time.h"

#include <chrono>

namespace engine {

namespace {
bool frameRunning = false;  // main thread only
}  // namespace
namespace {

struct Clock {
  double delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, scale = 1;
  long frames = 0;
  bool manual = false;
  double manualRealtime = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& clock() {
  static Clock c;
  return c;
}

}  // namespace

double Time::deltaTime() { return clock().delta; }
double Time::unscaledDeltaTime() { return clock().unscaledDelta; }
double Time::time() { return clock().time; }
double Time::unscaledTime() { return clock().unscaledTime; }
double Time::timeScale() { return clock().scale; }
void Time::setTimeScale(double scale) { clock().scale = scale < 0 ? 0 : scale; }
long Time::frameCount() { return clock().frames; }

double Time::realtimeSinceStartup() {
  auto& c = clock();
  if (c.manual) return c.manualRealtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
}

void Time::BeginFrame(double unscaledDelta) {
  auto& c = clock();
  if (unscaledDelta < 0) unscaledDelta = 0;
  c.unscaledDelta = unscaledDelta;
  // The scale is read here, so a change made during a frame shows in deltaTime from the next one:
  // 0.02 seconds at scale 0.5 gives 0.01.
  c.delta = unscaledDelta * c.scale;
  c.unscaledTime += unscaledDelta;
  c.time += c.delta;
  c.frames += 1;
  if (c.manual) c.manualRealtime += unscaledDelta;
}

void Time::UseManualRealtime(bool manual) {
  auto& c = clock();
  // Only the switch from steady to manual starts again at 0; asking for manual twice keeps the
  // count.
  if (manual && !c.manual) c.manualRealtime = 0;
  c.manual = manual;
}

void Time::AdvanceRealtime(double seconds) { clock().manualRealtime += seconds; }

void Time::Reset() {
  // A new Clock also takes a new start point, so real time restarts too.
  clock() = Clock{};
  frameRunning = false;
}

bool Time::inFrame() { return frameRunning; }
void Time::SetInFrame(bool stepping) { frameRunning = stepping; }

}  // namespace engine
