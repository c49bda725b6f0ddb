// Value types for scripts: vectors and colours are plain tables with a shared metatable, so that
// native code reads them back by value; the classes give them constructors and arithmetic.
#include <cstdio>
#include <lua.hpp>

#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

constexpr const char* kVector2Meta = "engine.lua.Vector2";
constexpr const char* kVector3Meta = "engine.lua.Vector3";
constexpr const char* kColorMeta = "engine.lua.Color";

float Component(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

float OptionalNumber(CallContext& c, int index, float fallback) {
  return c.IsNil(index) ? fallback : static_cast<float>(c.Number(index));
}

int NewVector2(CallContext& c) { return c.Push(Vector2{OptionalNumber(c, 1, 0), OptionalNumber(c, 2, 0)}); }
int NewVector3(CallContext& c) {
  return c.Push(Vector3{OptionalNumber(c, 1, 0), OptionalNumber(c, 2, 0), OptionalNumber(c, 3, 0)});
}
int NewColor(CallContext& c) {
  return c.Push(Color{OptionalNumber(c, 1, 0), OptionalNumber(c, 2, 0), OptionalNumber(c, 3, 0),
                      OptionalNumber(c, 4, 1)});
}

// Metamethods on the raw state: the operands are tables of one value type with the keys below.
template <int N>
struct Keys;
template <>
struct Keys<2> {
  static constexpr const char* names[] = {"x", "y"};
  static constexpr const char* meta = kVector2Meta;
};
template <>
struct Keys<3> {
  static constexpr const char* names[] = {"x", "y", "z"};
  static constexpr const char* meta = kVector3Meta;
};
template <>
struct Keys<4> {
  static constexpr const char* names[] = {"r", "g", "b", "a"};
  static constexpr const char* meta = kColorMeta;
};

template <int N>
void PushSame(lua_State* L, const float (&v)[N]) {
  lua_createtable(L, 0, N);
  for (int i = 0; i < N; ++i) {
    lua_pushnumber(L, v[i]);
    lua_setfield(L, -2, Keys<N>::names[i]);
  }
  luaL_getmetatable(L, Keys<N>::meta);
  lua_setmetatable(L, -2);
}

template <int N>
void ReadValue(lua_State* L, int index, float (&v)[N]) {
  luaL_checktype(L, index, LUA_TTABLE);
  for (int i = 0; i < N; ++i) v[i] = Component(L, index, Keys<N>::names[i]);
}

template <int N, int Sign>
int AddOrSubtract(lua_State* L) {
  float a[N], b[N], r[N];
  ReadValue<N>(L, 1, a);
  ReadValue<N>(L, 2, b);
  for (int i = 0; i < N; ++i) r[i] = a[i] + Sign * b[i];
  PushSame<N>(L, r);
  return 1;
}

// vector * number and number * vector.
template <int N>
int Scale(lua_State* L) {
  int vector = lua_istable(L, 1) ? 1 : 2;
  float factor = static_cast<float>(luaL_checknumber(L, vector == 1 ? 2 : 1));
  float v[N];
  ReadValue<N>(L, vector, v);
  for (float& x : v) x *= factor;
  PushSame<N>(L, v);
  return 1;
}

// Equal when the squared distance is below 1e-10, as the engine compares them.
template <int N>
int Equal(lua_State* L) {
  float a[N], b[N];
  ReadValue<N>(L, 1, a);
  ReadValue<N>(L, 2, b);
  float distance = 0;
  for (int i = 0; i < N; ++i) distance += (a[i] - b[i]) * (a[i] - b[i]);
  lua_pushboolean(L, distance < 1e-10f);
  return 1;
}

template <int N>
int ToString(lua_State* L) {
  float v[N];
  ReadValue<N>(L, 1, v);
  char text[128];
  int used = std::snprintf(text, sizeof text, "(");
  for (int i = 0; i < N; ++i)
    used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                          i == 0 ? "%.2f" : ", %.2f", static_cast<double>(v[i]));
  std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), ")");
  lua_pushstring(L, text);
  return 1;
}

template <int N>
void AddMetamethods(lua_State* L) {
  luaL_getmetatable(L, Keys<N>::meta);
  lua_pushcfunction(L, (AddOrSubtract<N, 1>));
  lua_setfield(L, -2, "__add");
  lua_pushcfunction(L, (AddOrSubtract<N, -1>));
  lua_setfield(L, -2, "__sub");
  lua_pushcfunction(L, Scale<N>);
  lua_setfield(L, -2, "__mul");
  lua_pushcfunction(L, Equal<N>);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, ToString<N>);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

}  // namespace

void RegisterEngineValueTypes(ClassRegistry& r) {
  lua_State* L = r.state();
  EnsureValueMetatables(L);
  AddMetamethods<2>(L);
  AddMetamethods<3>(L);
  AddMetamethods<4>(L);
  r.StaticClass("engine.Vector2").Constructor(&NewVector2);
  r.StaticClass("engine.Vector3").Constructor(&NewVector3);
  r.StaticClass("engine.Color").Constructor(&NewColor);
}

}  // namespace engine::lua
