/*
 * Exposes the quadtree to Lua scripts as a class. Each binding converts the script's arguments,
 * makes one call on the tree and returns how many results it left on the Lua stack. Coordinates
 * are range-checked to 32 bits, while ids pass through at 64 bits. Both area calls share one
 * helper that turns the ids into a Lua array.
 */
#include "core/q_tree_lua.h"

#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/q_tree.h"

namespace {

using engine::lua::CallContext;

// A 32-bit argument; a number outside the range is the script's error, not a silent wrap.
std::int32_t Int32(CallContext& c, int index) {
  const std::int64_t value = c.Integer(index);
  if (value < INT32_MIN || value > INT32_MAX)
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (32-bit integer expected, got " +
                             std::to_string(value) + ")");
  return static_cast<std::int32_t>(value);
}

// Leaves one new table on the stack, empty when there are no ids.
int PushIds(CallContext& c, const std::vector<std::int64_t>& ids) {
  lua_State* L = c.state();
  // Two slots: the table, and the number waiting to be stored in it.
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the id list");
  lua_createtable(L, static_cast<int>(ids.size()), 0);
  int n = 0;
  for (std::int64_t id : ids) {
    lua_pushnumber(L, static_cast<lua_Number>(id));
    // Pops the number, so the table is on top again for the next round; keys run from 1.
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

// Arguments count from 1 here, but from 2 in the methods, which act on an existing tree.
int Construct(CallContext& c) {
  // A leaf size below 1 or an area needing too many cells throws: the script gets the error.
  return c.PushOwned(
      std::make_shared<QTree>(Int32(c, 1), Int32(c, 2), Int32(c, 3), Int32(c, 4), Int32(c, 5)));
}

int AddRect(CallContext& c) {
  c.Self<QTree>().AddRect(c.Integer(2), Int32(c, 3), Int32(c, 4), Int32(c, 5), Int32(c, 6));
  return 0;
}

int AddSegment(CallContext& c) {
  c.Self<QTree>().AddSegment(c.Integer(2), Int32(c, 3), Int32(c, 4), Int32(c, 5), Int32(c, 6));
  return 0;
}

int Remove(CallContext& c) {
  c.Self<QTree>().Remove(c.Integer(2));
  return 0;
}

int GetInterects(CallContext& c) {
  return PushIds(c, c.Self<QTree>().GetInterects(Int32(c, 2), Int32(c, 3), Int32(c, 4), Int32(c, 5)));
}

int RemoveInArea(CallContext& c) {
  return PushIds(c, c.Self<QTree>().RemoveInArea(Int32(c, 2), Int32(c, 3), Int32(c, 4), Int32(c, 5)));
}

int Clear(CallContext& c) {
  c.Self<QTree>().Clear();
  return 0;
}

}  // namespace

void RegisterQTree(engine::lua::ClassRegistry& registry) {
  registry.Class<QTree>("QTree")
      .Constructor(&Construct)
      .Method("AddRect", &AddRect)
      .Method("AddSegment", &AddSegment)
      .Method("Remove", &Remove)
      .Method("GetInterects", &GetInterects)
      .Method("RemoveInArea", &RemoveInArea)
      .Method("Clear", &Clear);
}
