/*
 * Converts vectors, event delegates and delegate lists between native values and the script stack.
 * The push functions leave one value on the stack and return 1, while the argument readers throw a
 * bad-argument error for a wrong type. Script functions are wrapped in one private callable type,
 * which is how the function can later be found again inside a delegate.
 */
#include "platform/lua/field_access.h"

#include <lua.hpp>
#include <stdexcept>

namespace engine::lua {

namespace {

// A delegate made from a script function: the function is kept so that scripts get it back and
// can compare it.
struct ScriptDelegateCall {
  LuaFunction fn;
  void operator()() const { fn.Call(); }
};

// A missing or non-numeric field reads as 0, so {x = 1, w = 2} becomes (1, 0, 0, 2).
float NumberField(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  const float v = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}

}  // namespace

int PushVector2(CallContext& c, engine::Vector2 v) { return c.Push(lua::Vector2{v.x, v.y}); }

engine::Vector2 Vector2Arg(CallContext& c, int index) { return PointArg(c, index); }

int PushVector4(CallContext& c, engine::Vector4 v) {
  lua_State* L = c.state();
  lua_createtable(L, 0, 4);
  lua_pushnumber(L, v.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, v.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, v.z);
  lua_setfield(L, -2, "z");
  lua_pushnumber(L, v.w);
  lua_setfield(L, -2, "w");
  return 1;
}

engine::Vector4 Vector4Arg(CallContext& c, int index) {
  lua_State* L = c.state();
  if (!lua_istable(L, index))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (table {x, y, z, w} expected)");
  return {NumberField(L, index, "x"), NumberField(L, index, "y"), NumberField(L, index, "z"),
          NumberField(L, index, "w")};
}

EventDelegate DelegateArg(CallContext& c, int index) {
  lua_State* L = c.state();
  if (lua_isfunction(L, index)) return EventDelegate(ScriptDelegateCall{c.Function(index)});
  if (EventDelegate* d = c.Object<EventDelegate>(index)) return *d;
  throw std::runtime_error("bad argument #" + std::to_string(index) +
                           " (EventDelegate or function expected)");
}

int PushDelegateList(CallContext& c, const std::vector<EventDelegate>& list) {
  lua_State* L = c.state();
  lua_createtable(L, static_cast<int>(list.size()), 0);
  int i = 0;
  for (const EventDelegate& d : list) {
    // Each entry is its own copy, so changing the returned array leaves the native list as it was
    // until the array is assigned back.
    c.PushOwned(std::make_shared<EventDelegate>(d));
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

std::vector<EventDelegate> DelegateListArg(CallContext& c, int index) {
  lua_State* L = c.state();
  std::vector<EventDelegate> list;
  // Nil or no argument clears the list rather than failing.
  if (lua_isnil(L, index) || lua_isnone(L, index)) return list;
  if (!lua_istable(L, index)) {
    list.push_back(DelegateArg(c, index));
    return list;
  }
  const int n = static_cast<int>(lua_objlen(L, index));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, i);
    try {
      // The absolute index from lua_gettop keeps naming this entry even if reading it pushes more
      // values.
      list.push_back(DelegateArg(c, lua_gettop(L)));
    } catch (...) {
      // Drops the entry before rethrowing, so the stack is balanced on failure too.
      lua_pop(L, 1);
      throw;
    }
    lua_pop(L, 1);
  }
  return list;
}

const LuaFunction* ScriptFunctionOf(const EventDelegate& d) {
  // The lookup matches the exact stored type, so a delegate around any other callable gives null.
  const auto* call = d.callback().target<ScriptDelegateCall>();
  return call ? &call->fn : nullptr;
}

}  // namespace engine::lua
