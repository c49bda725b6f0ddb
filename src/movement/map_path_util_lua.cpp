/*
 * Exposes route drawing and its background switch to Lua. Draw converts two script tables into
 * checked 32-bit lists before calling MapPathUtil, so a bad element raises an error before any
 * scene object is made.
 */
#include "movement/map_path_util_lua.h"

#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "movement/map_path_util.h"
#include "movement/path_drawer.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

// A table of whole 32-bit numbers; nil gives none (an empty list).
std::vector<std::int32_t> IntList(CallContext& c, int index, const char* what) {
  lua_State* L = c.state();
  std::vector<std::int32_t> list;
  if (lua_isnil(L, index)) return list;
  if (!lua_istable(L, index))
    throw std::runtime_error(std::string("bad argument #") + std::to_string(index) + " (" + what +
                             ": table expected)");
  const auto count = static_cast<int>(lua_objlen(L, index));
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    // The type is tested because lua_tonumber would also convert a string such as "12", which is
    // refused here. A fraction is refused below: 2.5 truncates to 2 and no longer matches.
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    const double v = number ? lua_tonumber(L, -1) : 0;
    // Popped before the check, so the stack is balanced whether the element is accepted or the
    // throw is taken.
    lua_pop(L, 1);
    if (!number || v != static_cast<double>(static_cast<std::int64_t>(v)) || v < INT32_MIN || v > INT32_MAX)
      throw std::runtime_error(std::string(what) + "[" + std::to_string(i) + "] is not a 32-bit integer");
    list.push_back(static_cast<std::int32_t>(v));
  }
  return list;
}

int Draw(CallContext& c) {
  const std::vector<std::int32_t> pt = IntList(c, 1, "tiles");
  const std::vector<std::int32_t> ends = IntList(c, 2, "endDatas");
  // Draw receives views of the two local lists, which live until this wrapper returns. A null
  // drawer reaches the script as nil.
  engine::lua::PushEngineObject(c.state(), MapPathUtil::Draw(pt, ends, c.Bool(3), c.Bool(4)));
  return 1;
}

int OnTask(CallContext& c) { return c.Push(MapPathUtil::RunPathDrawersOnTask); }

int SetOnTask(CallContext& c) {
  // The switch is one static value shared by all scripts.
  MapPathUtil::RunPathDrawersOnTask = c.Bool(1);
  return 0;
}

}  // namespace

void RegisterMapPathUtil(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("MapPathUtil")
      .Method("Draw", &Draw)
      .StaticProperty("RunPathDrawersOnTask", &OnTask, &SetOnTask);
}
