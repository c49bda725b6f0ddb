#include "platform/lua/lua_socket.h"

#include <cstddef>
#include <lua.hpp>

extern "C" int luaopen_socket_core(lua_State* L);

namespace engine::lua {

extern const unsigned char kLuaSocketText[];
extern const std::size_t kLuaSocketTextSize;

namespace {

// package.preload loader of "socket": runs the Lua part with the module name, as require would.
int LoadSocket(lua_State* L) {
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(kLuaSocketText), kLuaSocketTextSize, "@socket.lua") !=
      0)
    return lua_error(L);
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

}  // namespace

void PreloadSocket(lua_State* L) {
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, luaopen_socket_core);
  lua_setfield(L, -2, "socket.core");
  lua_pushcfunction(L, LoadSocket);
  lua_setfield(L, -2, "socket");
  lua_pop(L, 2);
}

}  // namespace engine::lua
