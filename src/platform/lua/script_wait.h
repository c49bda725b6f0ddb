#pragma once
// The frame-task waits a script coroutine yields: `coroutine.yield(engine.WaitForSeconds(2))`,
// `engine.WaitForFixedUpdate()`, `engine.WaitForEndOfFrame()`. The coroutine task reads the
// yielded value and waits as a native task would (lua_coroutine_task.cpp).
#include <optional>

struct lua_State;

namespace engine::lua {

struct ScriptWait {
  enum class Kind { Seconds, FixedUpdate, EndOfFrame };
  Kind kind = Kind::Seconds;
  double seconds = 0;
};

// Each wait is its own script class, so each has its own native type.
template <ScriptWait::Kind K>
struct ScriptWaitOf : ScriptWait {
  explicit ScriptWaitOf(double s = 0) : ScriptWait{K, s} {}
};

// The wait at `index` of the coroutine's stack, or none when the value is not one.
std::optional<ScriptWait> ScriptWaitAt(lua_State* L, int index);

}  // namespace engine::lua
