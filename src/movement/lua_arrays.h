#pragma once
// Number lists handed to and taken from scripts by the movement classes' wrap files.
#include <lua.hpp>
#include <stdexcept>
#include <vector>

#include "platform/lua/lua_class.h"

namespace movement {

template <class Container>
int PushNumbers(engine::lua::CallContext& c, const Container& values) {
  lua_State* L = c.state();
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for a number list");
  lua_createtable(L, static_cast<int>(values.size()), 0);
  int n = 0;
  for (auto v : values) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

// The numbers 1 ... #t of the table at `index` (nil: empty).
inline std::vector<int> IntList(engine::lua::CallContext& c, int index) {
  std::vector<int> out;
  if (c.IsNil(index)) return out;
  lua_State* L = c.state();
  luaL_checktype(L, index, LUA_TTABLE);
  const int n = static_cast<int>(lua_objlen(L, index));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, i);
    out.push_back(static_cast<int>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
  }
  return out;
}

inline float Float(engine::lua::CallContext& c, int index) { return static_cast<float>(c.Number(index)); }
inline int Int(engine::lua::CallContext& c, int index) { return static_cast<int>(c.Integer(index)); }

}  // namespace movement
