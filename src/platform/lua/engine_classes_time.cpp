// The engine clocks for scripts, read-only except the time scale.
#include "platform/core/time.h"
#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

int TimeTime(CallContext& c) { return c.Push(engine::Time::time()); }
int TimeDelta(CallContext& c) { return c.Push(engine::Time::deltaTime()); }
int TimeUnscaledDelta(CallContext& c) { return c.Push(engine::Time::unscaledDeltaTime()); }
int TimeRealtime(CallContext& c) { return c.Push(engine::Time::realtimeSinceStartup()); }
// The cast settles which Push overload is used, whatever integer type the clock returns.
int TimeFrameCount(CallContext& c) { return c.Push(static_cast<std::int64_t>(engine::Time::frameCount())); }
int TimeScale(CallContext& c) { return c.Push(engine::Time::timeScale()); }
int TimeSetScale(CallContext& c) {
  // A static property has no instance in front, so the assigned value is argument 1, where
  // instance setters such as TextMeshSetText read 2.
  engine::Time::setTimeScale(c.Number(1));
  return 0;
}

}  // namespace

// The clocks are registered as functions and not as numbers, so a read gives the current figure
// and not the one at registration.
void RegisterEngineTime(ClassRegistry& r) {
  r.StaticClass("engine.Time")
      .StaticProperty("time", &TimeTime)
      .StaticProperty("deltaTime", &TimeDelta)
      .StaticProperty("unscaledDeltaTime", &TimeUnscaledDelta)
      .StaticProperty("realtimeSinceStartup", &TimeRealtime)
      .StaticProperty("frameCount", &TimeFrameCount)
      .StaticProperty("timeScale", &TimeScale, &TimeSetScale);
}

}  // namespace engine::lua
