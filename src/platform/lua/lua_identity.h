#pragma once
// What a script value is, independent of the handle that holds it: two handles on the same Lua
// function give the same identity (for as long as a handle keeps it alive).
#include "platform/lua/lua_ref.h"

namespace engine::lua {

// Null for an invalid handle or a handle of a state other than the main one.
const void* ScriptIdentity(const LuaRef& ref);

}  // namespace engine::lua
