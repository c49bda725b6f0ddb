#include "platform/lua/lua_coroutine_task.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

namespace {

// The main state's lua_State when `ref` belongs to it, else null.
lua_State* StateOf(const LuaRef& ref) {
  LuaState* state = LuaClient::MainState();
  if (state == nullptr || state->disposed() || !ref.Valid() || ref.Generation() != state->generation())
    return nullptr;
  return state->L();
}

// One step: resumes the coroutine; returns the seconds to wait, or a negative value when it ended.
// 0 means the next frame.
double Resume(const LuaRef& thread) {
  RequireMainThread("ScriptCoroutine.Resume()");
  lua_State* L = StateOf(thread);
  if (L == nullptr) return -1;
  thread.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (co == nullptr) return -1;
  const int status = lua_resume(co, 0);
  if (status == 0) return -1;
  if (status != LUA_YIELD) {
    const char* message = lua_tostring(co, -1);
    luaL_traceback(L, co, message ? message : "(error object is not a string)", 0);
    Debug::LogError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return -1;
  }
  double wait = 0;
  if (lua_gettop(co) > 0 && lua_type(co, 1) == LUA_TNUMBER && lua_tonumber(co, 1) > 0)
    wait = lua_tonumber(co, 1);
  lua_settop(co, 0);
  return wait;
}

engine::Task Run(LuaRef thread) {
  for (;;) {
    double wait = Resume(thread);
    if (wait < 0) break;
    if (wait > 0) co_await engine::WaitForSeconds(wait);
    else co_await engine::NextFrame{};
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
  LuaRef thread(LuaClient::MainState()->core(), -1);
  lua_pop(L, 1);
  return Run(std::move(thread));
}

}  // namespace engine::lua
