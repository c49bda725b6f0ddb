// The engine log for scripts: engine.Debug.Log / LogWarning / LogError(message).
#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

// Texts and numbers as they are; other values by their kind (no metamethod runs here).
std::string MessageOf(CallContext& c) {
  lua_State* L = c.state();
  switch (lua_type(L, 1)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: return c.String(1);
    case LUA_TBOOLEAN: return lua_toboolean(L, 1) ? "true" : "false";
    case LUA_TNONE:
    case LUA_TNIL: return "nil";
    default: return luaL_typename(L, 1);
  }
}

int Log(CallContext& c) {
  engine::Debug::Log(MessageOf(c));
  return 0;
}
int LogWarning(CallContext& c) {
  engine::Debug::LogWarning(MessageOf(c));
  return 0;
}
int LogError(CallContext& c) {
  engine::Debug::LogError(MessageOf(c));
  return 0;
}

}  // namespace

void RegisterEngineDebug(ClassRegistry& r) {
  r.StaticClass("engine.Debug")
      .Method("Log", &Log)
      .Method("LogWarning", &LogWarning)
      .Method("LogError", &LogError);
}

}  // namespace engine::lua
