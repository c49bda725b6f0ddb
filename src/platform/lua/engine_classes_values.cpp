// Value types for scripts: vectors and colours are plain tables with a shared metatable, so that
// native code reads them back by value; the classes give them constructors and arithmetic, and
// Vector3 its static helpers (zero, Distance, Lerp, Cross, ...).
#include <cstdio>
#include <lua.hpp>

#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

// Registry names of the metatables. They have to agree with the ones EnsureValueMetatables
// creates, because AddMetamethods looks them up by these strings and needs to find a table there.
constexpr const char* kVector2Meta = "engine.lua.Vector2";
constexpr const char* kVector3Meta = "engine.lua.Vector3";
constexpr const char* kColorMeta = "engine.lua.Color";

// Reads one field and leaves the stack as it was. A missing or non-numeric field counts as 0, so
// {x = 1} read as a Vector2 gives (1, 0).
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
// Alpha falls back to 1 and the other channels to 0: Color(1, 0, 0) becomes (1, 0, 0, 1).
int NewColor(CallContext& c) {
  return c.Push(Color{OptionalNumber(c, 1, 0), OptionalNumber(c, 2, 0), OptionalNumber(c, 3, 0),
                      OptionalNumber(c, 4, 1)});
}

// Metamethods on the raw state: the operands are tables of one value type with the keys below.
struct Vector2Keys {
  // In each Keys struct, count sizes the float arrays of the templates below and bounds their
  // loops over names, so the two must change together. The order of names fixes which array slot
  // holds which field.
  static constexpr int count = 2;
  static constexpr const char* names[] = {"x", "y"};
  static constexpr const char* meta = kVector2Meta;
};
struct Vector3Keys {
  static constexpr int count = 3;
  static constexpr const char* names[] = {"x", "y", "z"};
  static constexpr const char* meta = kVector3Meta;
};
struct ColorKeys {
  static constexpr int count = 4;
  static constexpr const char* names[] = {"r", "g", "b", "a"};
  static constexpr const char* meta = kColorMeta;
};
// Four-component vectors are plain tables to native code too; only scripts do arithmetic on them.
struct Vector4Keys {
  static constexpr int count = 4;
  static constexpr const char* names[] = {"x", "y", "z", "w"};
  static constexpr const char* meta = "engine.lua.Vector4";
};

// Builds the result table of an operation. Giving it the same metatable as the operands lets
// results be chained, as in a + b - c. The array reference makes the compiler reject a value of
// the wrong length.
template <class K>
void PushSame(lua_State* L, const float (&v)[K::count]) {
  lua_createtable(L, 0, K::count);
  for (int i = 0; i < K::count; ++i) {
    lua_pushnumber(L, v[i]);
    lua_setfield(L, -2, K::names[i]);
  }
  luaL_getmetatable(L, K::meta);
  lua_setmetatable(L, -2);
}

template <class K>
void ReadValue(lua_State* L, int index, float (&v)[K::count]) {
  // A non-table operand raises a Lua error that leaves the function here. The callers hold only
  // plain floats and integers at this point, so no cleanup is skipped.
  luaL_checktype(L, index, LUA_TTABLE);
  for (int i = 0; i < K::count; ++i) v[i] = Component(L, index, K::names[i]);
}

// Sign is 1 for __add and -1 for __sub: (3, 5) - (1, 2) is computed as 3 + -1 * 1 and 5 + -1 * 2,
// giving (2, 3). Lua calls the metamethod when either side has it, so both operands are checked.
template <class K, int Sign>
int AddOrSubtract(lua_State* L) {
  float a[K::count], b[K::count], r[K::count];
  ReadValue<K>(L, 1, a);
  ReadValue<K>(L, 2, b);
  for (int i = 0; i < K::count; ++i) r[i] = a[i] + Sign * b[i];
  PushSame<K>(L, r);
  return 1;
}

// vector * number and number * vector.
template <class K>
int Scale(lua_State* L) {
  // Finds the side holding the vector; the factor is taken from the other. For 2 * v the vector is
  // argument 2 and the factor argument 1. For v * v the vector is argument 1 and the number check
  // on argument 2 raises an error.
  int vector = lua_istable(L, 1) ? 1 : 2;
  float factor = static_cast<float>(luaL_checknumber(L, vector == 1 ? 2 : 1));
  float v[K::count];
  ReadValue<K>(L, vector, v);
  for (float& x : v) x *= factor;
  PushSame<K>(L, v);
  return 1;
}

// Equal when the squared distance is below 1e-10, as the engine compares them.
template <class K>
int Equal(lua_State* L) {
  float a[K::count], b[K::count];
  ReadValue<K>(L, 1, a);
  ReadValue<K>(L, 2, b);
  // With x values 0 and 0.000001 the squared distance is about 1e-12, so they are equal; with 0
  // and 0.001 it is about 1e-6 and they are not. This affects == only: as table keys, two equal
  // vectors remain distinct.
  float distance = 0;
  for (int i = 0; i < K::count; ++i) distance += (a[i] - b[i]) * (a[i] - b[i]);
  lua_pushboolean(L, distance < 1e-10f);
  return 1;
}

// Formats with two decimals and the separator before each component but the first: a Vector3 of 1,
// 2.5 and 0 reads "(1.00, 2.50, 0.00)".
template <class K>
int ToString(lua_State* L) {
  float v[K::count];
  ReadValue<K>(L, 1, v);
  char text[128];
  int used = std::snprintf(text, sizeof text, "(");
  for (int i = 0; i < K::count; ++i)
    used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                          i == 0 ? "%.2f" : ", %.2f", static_cast<double>(v[i]));
  std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), ")");
  lua_pushstring(L, text);
  return 1;
}

// Fills an existing metatable, so that table must have been created first. Running it again just
// stores the same functions under the same keys.
template <class K>
void AddMetamethods(lua_State* L) {
  luaL_getmetatable(L, K::meta);
  // The extra parentheses are needed because lua_pushcfunction is a macro, and the comma between
  // the template arguments would otherwise split them into two macro arguments.
  lua_pushcfunction(L, (AddOrSubtract<K, 1>));
  lua_setfield(L, -2, "__add");
  lua_pushcfunction(L, (AddOrSubtract<K, -1>));
  lua_setfield(L, -2, "__sub");
  lua_pushcfunction(L, Scale<K>);
  lua_setfield(L, -2, "__mul");
  lua_pushcfunction(L, Equal<K>);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, ToString<K>);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

// Builds its table through PushSame, where the other constructors use c.Push. The fourth component
// defaults to 0, unlike a colour's alpha.
int NewVector4(CallContext& c) {
  const float v[4] = {OptionalNumber(c, 1, 0), OptionalNumber(c, 2, 0), OptionalNumber(c, 3, 0),
                      OptionalNumber(c, 4, 0)};
  PushSame<Vector4Keys>(c.state(), v);
  return 1;
}

// Vector3's static helpers, on the class table as the engine has them.
engine::Vector3 V3(CallContext& c, int index) { return VectorArg(c, index); }
int V3Zero(CallContext& c) { return PushVector(c, engine::Vector3::zero()); }
int V3One(CallContext& c) { return PushVector(c, engine::Vector3::one()); }
int V3Up(CallContext& c) { return PushVector(c, engine::Vector3::up()); }
int V3Forward(CallContext& c) { return PushVector(c, engine::Vector3::forward()); }
int V3Right(CallContext& c) { return PushVector(c, engine::Vector3::right()); }
int V3Distance(CallContext& c) {
  return c.Push(static_cast<double>(engine::Vector3::Distance(V3(c, 1), V3(c, 2))));
}
int V3Dot(CallContext& c) { return c.Push(static_cast<double>(engine::Vector3::Dot(V3(c, 1), V3(c, 2)))); }
int V3Cross(CallContext& c) { return PushVector(c, engine::Vector3::Cross(V3(c, 1), V3(c, 2))); }
// Takes two vectors; multiplying a vector by a number goes through the __mul metamethod instead.
int V3Scale(CallContext& c) { return PushVector(c, engine::Vector3::Scale(V3(c, 1), V3(c, 2))); }
int V3Lerp(CallContext& c) {
  return PushVector(c, engine::Vector3::Lerp(V3(c, 1), V3(c, 2), static_cast<float>(c.Number(3))));
}
int V3MoveTowards(CallContext& c) {
  return PushVector(c, engine::Vector3::MoveTowards(V3(c, 1), V3(c, 2), static_cast<float>(c.Number(3))));
}
// Gives the unit vector back as a result and leaves the script's own table unchanged.
int V3Normalize(CallContext& c) { return PushVector(c, V3(c, 1).normalized()); }
int V3Magnitude(CallContext& c) { return c.Push(static_cast<double>(V3(c, 1).magnitude())); }

}  // namespace

// Each value type sets up the shared metatables (made once) and its own arithmetic.
void RegisterEngineVector2(ClassRegistry& r) {
  // Has to run before AddMetamethods, which expects to find the metatable under its name.
  EnsureValueMetatables(r.state());
  AddMetamethods<Vector2Keys>(r.state());
  r.StaticClass("engine.Vector2").Constructor(&NewVector2);
}

void RegisterEngineVector3(ClassRegistry& r) {
  EnsureValueMetatables(r.state());
  AddMetamethods<Vector3Keys>(r.state());
  r.StaticClass("engine.Vector3")
      .Constructor(&NewVector3)
      .StaticProperty("zero", &V3Zero)
      .StaticProperty("one", &V3One)
      .StaticProperty("up", &V3Up)
      .StaticProperty("forward", &V3Forward)
      .StaticProperty("right", &V3Right)
      .Method("Distance", &V3Distance)
      .Method("Dot", &V3Dot)
      .Method("Cross", &V3Cross)
      .Method("Scale", &V3Scale)
      .Method("Lerp", &V3Lerp)
      .Method("MoveTowards", &V3MoveTowards)
      .Method("Normalize", &V3Normalize)
      .Method("Magnitude", &V3Magnitude);
}

void RegisterEngineColor(ClassRegistry& r) {
  EnsureValueMetatables(r.state());
  AddMetamethods<ColorKeys>(r.state());
  r.StaticClass("engine.Color").Constructor(&NewColor);
}

void RegisterEngineVector4(ClassRegistry& r) {
  // This type's metatable is made here and not by EnsureValueMetatables. luaL_newmetatable leaves
  // a table on the stack whether it was just created or already there, so the pop is needed in
  // both cases.
  luaL_newmetatable(r.state(), Vector4Keys::meta);
  lua_pop(r.state(), 1);
  AddMetamethods<Vector4Keys>(r.state());
  r.StaticClass("engine.Vector4").Constructor(&NewVector4);
}

}  // namespace engine::lua
