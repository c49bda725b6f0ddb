#pragma once
// LuaSocket as the preloaded module "socket". Its C core ("socket.core") is linked in statically
// and its Lua part is compiled from text held in the binary, so `require "socket"` works while the
// disk searchers and C-library loading stay removed, and no second Lua runtime comes in.
struct lua_State;

namespace engine::lua {

// Puts "socket" and "socket.core" in package.preload; the package library must be open.
void PreloadSocket(lua_State* L);

}  // namespace engine::lua
