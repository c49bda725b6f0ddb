/*
 * Lets scripts drive a TDPathLine: each function takes the line from the call, converts the
 * arguments and forwards to the C++ method or field. Argument slot 1 holds the object itself, so
 * the script's first argument is slot 2. Setting a property only stores the value; drawing changes
 * through SetPathPoints, RefreshPoints or SetColorRate.
 */
#include "towerdefense/td_path_line_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_path_line.h"

namespace {

using engine::lua::CallContext;

TDPathLine& L(CallContext& c) { return c.Self<TDPathLine>(); }

engine::lua::Vector3 ToLua(engine::Vector3 v) { return {v.x, v.y, v.z}; }
engine::Vector3 FromLua(CallContext& c, int index) {
  const engine::lua::LuaValue v = c.Value(index);
  const auto* p = v.As<engine::lua::Vector3>();
  // One is taken off the slot number so that the message counts arguments as the script wrote
  // them, without the object.
  if (p == nullptr)
    throw std::invalid_argument("bad argument #" + std::to_string(index - 1) + " (Vector3 expected)");
  return {p->x, p->y, p->z};
}

// Scripts hand the path as a list of points (x and z count; y is ignored).
int SetPathPoints(CallContext& c) {
  lua_State* S = c.state();
  // Checked before the vector exists, because a Lua error may leave the function by a jump that
  // runs no destructors.
  luaL_checktype(S, 2, LUA_TTABLE);
  std::vector<TDPathPoint> points;
  const int n = static_cast<int>(lua_objlen(S, 2));
  for (int i = 1; i <= n; ++i) {
    // Each element is pushed, copied into a C++ vector and popped again, so the stack does not
    // grow with the length of the path.
    lua_rawgeti(S, 2, i);
    const int top = lua_gettop(S);
    const engine::Vector3 p = FromLua(c, top);
    lua_pop(S, 1);
    TDPathPoint point;
    // Path points hold whole numbers scaled by ACCURACY, so the script's coordinate is multiplied
    // up and its remaining fraction dropped.
    point._posX = TorvikHot::TruncateToInt32(static_cast<double>(p.x) * TDDecorateMap::ACCURACY);
    point._posZ = TorvikHot::TruncateToInt32(static_cast<double>(p.z) * TDDecorateMap::ACCURACY);
    points.push_back(point);
  }
  // Reached only after every element has been converted, so a bad element leaves the line
  // unchanged. A list with fewer than two points is refused by the call itself.
  L(c).SetPathPoints(points);
  return 0;
}
int RefreshPoints(CallContext& c) {
  L(c).RefreshPoints();
  return 0;
}
int SetColorRate(CallContext& c) {
  L(c).SetColorRate(static_cast<float>(c.Number(2)));
  return 0;
}
int LineRender(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), L(c).lineRender.get());
  return 1;
}
int SetLineRender(CallContext& c) {
  L(c).lineRender = c.Object<engine::LineRenderer>(2);
  return 0;
}
int Color(CallContext& c) {
  const engine::Color k = L(c).color;
  // The script receives a copy; changing its components has no effect until it is assigned back.
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}
int SetColor(CallContext& c) {
  const engine::lua::LuaValue v = c.Value(2);
  const auto* k = v.As<engine::lua::Color>();
  if (k == nullptr) throw std::invalid_argument("bad argument #1 (Color expected)");
  // The material sees the new colour at the next SetColorRate, which replaces the alpha given
  // here.
  L(c).color = engine::Color(k->r, k->g, k->b, k->a);
  return 0;
}
int Index(CallContext& c) { return c.Push(L(c).index); }
int SetIndex(CallContext& c) {
  L(c).index = TorvikHot::TruncateToInt32(c.Number(2));
  return 0;
}
int StartPoint1(CallContext& c) { return c.Push(ToLua(L(c).startPoint1)); }
int SetStartPoint1(CallContext& c) {
  // Lasts until the next SetPathPoints, which overwrites both start points.
  L(c).startPoint1 = FromLua(c, 2);
  return 0;
}
int StartPoint2(CallContext& c) { return c.Push(ToLua(L(c).startPoint2)); }
int SetStartPoint2(CallContext& c) {
  L(c).startPoint2 = FromLua(c, 2);
  return 0;
}

}  // namespace

void RegisterTDPathLine(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TDPathLine>(registry, "TDPathLine")
      .Base<engine::MonoBehaviour>()
      .Method("SetPathPoints", &SetPathPoints)
      .Method("RefreshPoints", &RefreshPoints)
      .Method("SetColorRate", &SetColorRate)
      .Property("lineRender", &LineRender, &SetLineRender)
      .Property("color", &Color, &SetColor)
      .Property("index", &Index, &SetIndex)
      .Property("startPoint1", &StartPoint1, &SetStartPoint1)
      .Property("startPoint2", &StartPoint2, &SetStartPoint2);
}
