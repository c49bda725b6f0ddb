#include "platform/lua/lua_frame_call.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {

SelfCall SelfCall::Of(const LuaFunction& function, const LuaTable& self) {
  SelfCall call;
  if (function.Generation() != self.Generation()) return call;
  // Only the main state's handles: it is disposed before it is replaced, so a core that is
  // still alive at call time is still the main one.
  const LuaState* main = LuaClient::MainState();
  if (main == nullptr || main->generation() != function.Generation()) return call;
  call.core = main->core().get();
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
  StateCore* core = call.core;
  if (!call.valid() || !core->Alive(call.generation)) return false;
  lua_State* L = core->L;
  if (!lua_checkstack(L, 3)) return false;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core->tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, call.function);
  lua_rawgeti(L, LUA_REGISTRYINDEX, call.self);
  if (lua_pcall(L, 1, 0, top + 1) == 0) {
    lua_pop(L, 1);  // the handler
    return true;
  }
  const char* message = lua_tostring(L, -1);
  Debug::LogError(message ? message : "Lua error (not a string)");
  lua_settop(L, top);
  return true;
}

}  // namespace engine::lua
