#include "platform/lua/lua_frame_call.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

SelfCall SelfCall::Of(const LuaFunction& function, const LuaTable& self) {
  SelfCall call;
  if (function.Generation() != self.Generation()) return call;
  call.generation = function.Generation();
  call.function = function.RefNumber();
  call.self = self.RefNumber();
  return call;
}

bool CallWithSelf(const LuaFunction& function, const LuaTable& self) {
  return CallWithSelf(SelfCall::Of(function, self));
}

bool CallWithSelf(const SelfCall& call) {
  RequireMainThread("LuaFunction.Call()");
  LuaState* state = LuaClient::MainState();
  if (state == nullptr || !call.valid()) return false;
  const StateCore& core = *state->core();
  lua_State* L = core.L;
  if (L == nullptr || call.generation != core.generation) return false;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 3)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, call.function);
  lua_rawgeti(L, LUA_REGISTRYINDEX, call.self);
  if (lua_pcall(L, 1, 0, top + 1) != 0) {
    const char* message = lua_tostring(L, -1);
    Debug::LogError(message ? message : "Lua error (not a string)");
  }
  lua_settop(L, top);
  return true;
}

}  // namespace engine::lua
