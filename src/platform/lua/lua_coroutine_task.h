#pragma once
// A script coroutine as a frame task: resumed once per frame until it ends. What it yields says
// when it goes on: a positive number or an engine.WaitForSeconds waits that many seconds of scaled
// time, engine.WaitForFixedUpdate the physics step, engine.WaitForEndOfFrame this frame's end,
// anything else (or nothing) the next frame. An error inside it is logged with its traceback and ends
// the task. The task ends quietly when the state it belongs to is disposed.
#include "platform/lua/lua_ref.h"
#include "platform/tasks/task.h"

namespace engine::lua {

// `routine` is a coroutine (thread) or a function, which then runs as a new coroutine. Any other
// value (or an invalid handle) gives an invalid task.
engine::Task ScriptCoroutineTask(const LuaRef& routine);

}  // namespace engine::lua
