/*
 * Drives a Lua coroutine from a native frame task. ScriptCoroutineTask turns a function or thread
 * into a registry handle and hands it to Run, which loops: Resume runs the coroutine to its next
 * yield, AfterYield translates the yielded value into a Step, and Run awaits the matching native
 * wait. A Step of End, which is also what a default-constructed Step holds, leaves the loop and
 * releases the handle.
 */
#include "platform/lua/lua_coroutine_task.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"
#include "platform/lua/script_wait.h"

namespace engine::lua {

namespace {

// The main state's lua_State when `ref` belongs to it, else null.
lua_State* StateOf(const LuaRef& ref) {
  LuaState* state = LuaClient::MainState();
  if (state == nullptr || state->disposed() || !ref.Valid() || ref.Generation() != state->generation())
    return nullptr;
  return state->L();
}

// What the coroutine asked for when it yielded.
struct Step {
  enum class Then { End, NextFrame, Seconds, FixedUpdate, EndOfFrame } then = Then::End;
  double seconds = 0;
};

Step AfterYield(lua_State* co) {
  if (lua_gettop(co) == 0) return {Step::Then::NextFrame};
  // lua_type is strict where lua_isnumber would accept numeric strings: yielding 0.5 waits half a
  // second, while the string "0.5" does not count as a number here.
  if (lua_type(co, 1) == LUA_TNUMBER)
    return lua_tonumber(co, 1) > 0 ? Step{Step::Then::Seconds, lua_tonumber(co, 1)}
                                   : Step{Step::Then::NextFrame};
  if (std::optional<ScriptWait> wait = ScriptWaitAt(co, 1)) {
    switch (wait->kind) {
      case ScriptWait::Kind::Seconds:
        // As a native wait of no time: the next frame.
        return wait->seconds > 0 ? Step{Step::Then::Seconds, wait->seconds} : Step{Step::Then::NextFrame};
      case ScriptWait::Kind::FixedUpdate: return {Step::Then::FixedUpdate};
      case ScriptWait::Kind::EndOfFrame: return {Step::Then::EndOfFrame};
    }
  }
  return {Step::Then::NextFrame};
}

// One step: resumes the coroutine and says how it goes on.
Step Resume(const LuaRef& thread) {
  RequireMainThread("ScriptCoroutine.Resume()");
  lua_State* L = StateOf(thread);
  if (L == nullptr) return {};
  thread.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (co == nullptr) return {};
  const int status = lua_resume(co, 0);
  if (status == 0) return {};
  if (status != LUA_YIELD) {
    const char* message = lua_tostring(co, -1);
    // The failed coroutine keeps its stack as it was at the error, so the trace is read from co
    // while the text is built on L.
    luaL_traceback(L, co, message ? message : "(error object is not a string)", 0);
    Debug::LogError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return {};
  }
  const Step step = AfterYield(co);
  // The Step holds its own copy of the wait, so the yielded values can go and the next resume
  // starts with none left over.
  lua_settop(co, 0);
  return step;
}

// Takes the handle by value so that it lives in the task's frame across the waits; a reference to
// the caller's local would dangle after the first suspension.
engine::Task Run(LuaRef thread) {
  for (;;) {
    const Step step = Resume(thread);
    if (step.then == Step::Then::End) break;
    switch (step.then) {
      case Step::Then::Seconds: co_await engine::WaitForSeconds(step.seconds); break;
      case Step::Then::FixedUpdate: co_await engine::WaitForFixedUpdate{}; break;
      case Step::Then::EndOfFrame: co_await engine::WaitForEndOfFrame{}; break;
      default: co_await engine::NextFrame{}; break;
    }
  }
  thread.Dispose();
}

}  // namespace

engine::Task ScriptCoroutineTask(const LuaRef& routine) {
  lua_State* L = StateOf(routine);
  if (L == nullptr) return {};
  routine.Push(L);
  if (lua_isfunction(L, -1)) {
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, -2);
    lua_xmove(L, co, 1);  // the function is the coroutine's body
    lua_remove(L, -2);
  }
  if (!lua_isthread(L, -1)) {
    lua_pop(L, 1);
    return {};
  }
  // The task gets a registry reference of its own, so disposing the caller's routine handle does
  // not stop the coroutine.
  LuaRef thread(LuaClient::MainState()->core(), -1);
  lua_pop(L, 1);
  return Run(std::move(thread));
}

}  // namespace engine::lua
