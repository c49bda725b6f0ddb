/*
 * Reads the Lua-side address of a referenced value by pushing it briefly on the main state's
 * stack, so separate registry references to one table compare equal.
 */
#include "platform/lua/lua_identity.h"

#include <lua.hpp>

#include "platform/lua/lua_client.h"

namespace engine::lua {

const void* ScriptIdentity(const LuaRef& ref) {
  LuaState* state = LuaClient::MainState();
  if (!ref.Valid() || state == nullptr || state->disposed() || ref.Generation() != state->generation())
    return nullptr;
  lua_State* L = state->L();
  ref.Push(L);
  const void* identity = lua_topointer(L, -1);
  lua_pop(L, 1);
  return identity;
}

}  // namespace engine::lua
