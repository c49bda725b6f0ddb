/*
 * Copies a script array into a native vector for functions called from scripts. ReadList walks
 * entries 1 to n and leaves the type check and conversion to the lambda of each list kind; the
 * first bad entry throws with its position.
 */
#include "core/lua_list_args.h"

#include <cmath>
#include <lua.hpp>
#include <stdexcept>

namespace TorvikHot {

namespace {

[[noreturn]] void Bad(int index, std::size_t entry, const char* what) {
  throw std::invalid_argument("bad argument #" + std::to_string(index) + " (entry " + std::to_string(entry) +
                              ": " + what + " expected)");
}

template <class T, class Read>
std::vector<T> ReadList(engine::lua::CallContext& c, int index, Read read) {
  c.Table(index);  // the usual bad-argument error for anything else
  lua_State* L = c.state();
  // Turns a relative index into an absolute one, as each pushed entry would shift it: -1 with
  // three values on the stack becomes 3.
  const int absolute = index > 0 ? index : lua_gettop(L) + index + 1;
  const std::size_t n = lua_objlen(L, absolute);
  std::vector<T> out;
  out.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) {
    lua_rawgeti(L, absolute, static_cast<int>(i));
    out.push_back(read(L, i));
    lua_pop(L, 1);
  }
  return out;
}

}  // namespace

std::vector<std::string> StringListArg(engine::lua::CallContext& c, int index) {
  return ReadList<std::string>(c, index, [index](lua_State* L, std::size_t i) {
    // The exact type is tested because lua_tolstring would also accept a number and convert it in
    // place.
    if (lua_type(L, -1) != LUA_TSTRING) Bad(index, i, "string");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return std::string(text, length);
  });
}

std::vector<std::int32_t> Int32ListArg(engine::lua::CallContext& c, int index) {
  return ReadList<std::int32_t>(c, index, [index](lua_State* L, std::size_t i) {
    if (lua_type(L, -1) != LUA_TNUMBER) Bad(index, i, "number");
    const double value = lua_tonumber(L, -1);
    // Tested before the cast, which is undefined out of range. 3.5 and NaN fail the first
    // comparison, 2147483648 the last.
    if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)
      Bad(index, i, "32-bit integer");
    return static_cast<std::int32_t>(value);
  });
}

}  // namespace TorvikHot
