/*
 * Turns a script array into a vector of floats, checking every entry and keeping the Lua stack
 * level on each path. An empty table gives an empty list.
 */
#include "presentation/effect_args_lua.h"

#include <lua.hpp>
#include <stdexcept>
#include <string>

namespace effect_args {

std::vector<float> FloatList(engine::lua::CallContext& c, int index) {
  lua_State* L = c.state();
  if (!lua_istable(L, index))
    throw std::invalid_argument("bad argument #" + std::to_string(index) + " (list of numbers expected)");
  std::vector<float> list;
  auto n = static_cast<lua_Integer>(lua_objlen(L, index));
  for (lua_Integer i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    // Lua also counts numeric strings as numbers, so "2.5" is accepted and becomes 2.5.
    if (!lua_isnumber(L, -1)) {
      // The entry is popped before the throw, so the stack is as it was on entry.
      lua_pop(L, 1);
      throw std::invalid_argument("bad argument #" + std::to_string(index) + " (entry " + std::to_string(i) +
                                  " is not a number)");
    }
    list.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
  return list;
}

}  // namespace effect_args
