// The rectangle value type for scripts: a plain table {x, y, width, height} with a shared
// metatable, like the vectors, so native code reads it back by value. Its edges (xMin, xMax, yMin,
// yMax) and centre read as if they were fields; setting an edge moves that edge only, as the
// engine's rectangles do. Methods live on the class table "engine.Rect", where other libraries may
// add their own (ClassRegistry::Extend).
#include <cstdio>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

constexpr const char* kRectMeta = "engine.lua.Rect";

float Field(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

void SetField(lua_State* L, int index, const char* key, float value) {
  lua_pushnumber(L, value);
  lua_setfield(L, index, key);
}

engine::Rect ReadRect(lua_State* L, int index) {
  return {Field(L, index, "x"), Field(L, index, "y"), Field(L, index, "width"), Field(L, index, "height")};
}

void PushRectValue(lua_State* L, const engine::Rect& r) {
  lua_createtable(L, 0, 4);
  SetField(L, lua_gettop(L), "x", r.x);
  SetField(L, lua_gettop(L), "y", r.y);
  SetField(L, lua_gettop(L), "width", r.width);
  SetField(L, lua_gettop(L), "height", r.height);
  luaL_getmetatable(L, kRectMeta);
  lua_setmetatable(L, -2);
}

bool IsRect(lua_State* L, int index) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  luaL_getmetatable(L, kRectMeta);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

// Vectors go out as the value type's own tables (with its metatable).
void PushVector2(lua_State* L, float x, float y) { Push(L, lua::Vector2{x, y}); }

// __index(rect, key): the edges and centre computed, anything else from the class table (upvalue).
int RectIndex(lua_State* L) {
  std::string_view key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  engine::Rect r = ReadRect(L, 1);
  if (key == "xMin") lua_pushnumber(L, r.xMin());
  else if (key == "xMax") lua_pushnumber(L, r.xMax());
  else if (key == "yMin") lua_pushnumber(L, r.yMin());
  else if (key == "yMax") lua_pushnumber(L, r.yMax());
  else if (key == "center") PushVector2(L, r.x + r.width / 2, r.y + r.height / 2);
  else if (key == "size") PushVector2(L, r.width, r.height);
  else if (key == "position") PushVector2(L, r.x, r.y);
  else {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
  }
  return 1;
}

// __newindex(rect, key, value): an edge moves alone (the opposite edge stays where it was).
int RectNewIndex(lua_State* L) {
  std::string_view key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  if (key == "xMin" || key == "xMax" || key == "yMin" || key == "yMax") {
    engine::Rect r = ReadRect(L, 1);
    float v = static_cast<float>(luaL_checknumber(L, 3));
    if (key == "xMin") {
      SetField(L, 1, "width", r.xMax() - v);
      SetField(L, 1, "x", v);
    } else if (key == "xMax") {
      SetField(L, 1, "width", v - r.x);
    } else if (key == "yMin") {
      SetField(L, 1, "height", r.yMax() - v);
      SetField(L, 1, "y", v);
    } else {
      SetField(L, 1, "height", v - r.y);
    }
    return 0;
  }
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

int RectEqual(lua_State* L) {
  engine::Rect a = ReadRect(L, 1), b = ReadRect(L, 2);
  lua_pushboolean(L, a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
  return 1;
}

int RectToString(lua_State* L) {
  engine::Rect r = ReadRect(L, 1);
  char text[160];
  std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", static_cast<double>(r.x),
                static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
  lua_pushstring(L, text);
  return 1;
}

int NewRect(CallContext& c) {
  auto number = [&c](int i) { return c.IsNil(i) ? 0.0f : static_cast<float>(c.Number(i)); };
  return PushRect(c, {number(1), number(2), number(3), number(4)});
}

// The engine's own test: the minimum edges inside, the maximum ones outside.
int RectContains(CallContext& c) {
  engine::Rect r = RectArg(c, 1);
  engine::Vector2 p = PointArg(c, 2);
  return c.Push(p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax());
}

}  // namespace

engine::Rect RectArg(CallContext& c, int index) {
  if (!IsRect(c.state(), index))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (engine.Rect expected)");
  return ReadRect(c.state(), index);
}

int PushRect(CallContext& c, const engine::Rect& r) {
  PushRectValue(c.state(), r);
  return 1;
}

engine::Vector2 PointArg(CallContext& c, int index) {
  LuaValue value = c.Value(index);
  if (const lua::Vector2* v = value.As<lua::Vector2>()) return {v->x, v->y};
  if (const lua::Vector3* v = value.As<lua::Vector3>()) return {v->x, v->y};  // as the engine narrows
  throw std::runtime_error("bad argument #" + std::to_string(index) + " (engine.Vector2 expected)");
}

void RegisterEngineRect(ClassRegistry& r) {
  r.StaticClass("engine.Rect").Constructor(&NewRect).Method("Contains", &RectContains);
  lua_State* L = r.state();
  luaL_newmetatable(L, kRectMeta);
  lua_rawgeti(L, LUA_REGISTRYINDEX, r.Find("engine.Rect")->classTableRef);
  lua_pushcclosure(L, RectIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, RectNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, RectEqual);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, RectToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

}  // namespace engine::lua
