// Quaternions, planes, rays and the math functions for scripts. Quaternions, planes and rays are
// plain tables with a metatable of their own, like the vectors: a quaternion {x, y, z, w} that
// multiplies with quaternions and vectors and reads its eulerAngles, a plane {normal, distance}
// and a ray {origin, direction} whose methods live on their class tables.
#include <algorithm>
#include <cmath>
#include <limits>
#include <lua.hpp>

#include "platform/lua/engine_classes.h"

namespace engine::lua {

namespace {

// Implements quaternion, plane, ray and number functions for Lua. Value types travel as tables:
// the Arg functions check a table's metatable and copy its fields into C++ structs, the math runs
// on those, and the Push functions build a fresh table and tag it again. The metatables sit in the
// Lua registry under these three names and are created by the Register functions, so those must
// run before a value is pushed or read. Until then a pushed table gets no metatable and the Arg
// checks reject it.
constexpr const char* kQuaternionMeta = "engine.lua.Quaternion";
constexpr const char* kPlaneMeta = "engine.lua.Plane";
constexpr const char* kRayMeta = "engine.lua.Ray";

float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

// Compares metatables by identity, so a plain table with the same fields does not count as the
// type. The early return leaves nothing pushed; otherwise both metatables are popped, so the stack
// ends as it began.
bool HasMetatable(lua_State* L, int index, const char* meta) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  luaL_getmetatable(L, meta);
  const bool same = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return same;
}

void RequireValue(lua_State* L, int index, const char* meta, const char* typeName) {
  if (!HasMetatable(L, index, meta))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (" + typeName + " expected)");
}

// A missing or non-numeric field reads as 0, since lua_tonumber returns 0 when it cannot convert.
float NumberField(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  const float value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return value;
}

engine::Vector3 VectorField(CallContext& c, int index, const char* key) {
  lua_State* L = c.state();
  lua_getfield(L, index, key);
  const engine::Vector3 value = VectorArg(c, lua_gettop(L));
  lua_pop(L, 1);
  return value;
}

void SetVectorField(CallContext& c, const char* key, engine::Vector3 value) {
  PushVector(c, value);
  lua_setfield(c.state(), -2, key);
}

// Gives the value table on top its type's metatable, once its fields are written (the metatable's
// handlers never see them being set).
int SetValueMetatable(lua_State* L, const char* meta) {
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, -2);
  return 1;
}

// --- Quaternion ---

engine::Quaternion ReadQuaternion(lua_State* L, int index) {
  return {NumberField(L, index, "x"), NumberField(L, index, "y"), NumberField(L, index, "z"),
          NumberField(L, index, "w")};
}

// Takes the bare lua_State so that the metamethods, which Lua calls without a CallContext, can use
// it as well as PushQuaternion.
void PushQuaternionRaw(lua_State* L, engine::Quaternion q) {
  lua_createtable(L, 0, 4);
  const float v[] = {q.x, q.y, q.z, q.w};
  const char* keys[] = {"x", "y", "z", "w"};
  for (int i = 0; i < 4; ++i) {
    lua_pushnumber(L, v[i]);
    lua_setfield(L, -2, keys[i]);
  }
  SetValueMetatable(L, kQuaternionMeta);
}

void PushVectorRaw(lua_State* L, engine::Vector3 v) {
  CallContext c(L);
  PushVector(c, v);
}

// q * q and q * vector.
int QuaternionMul(lua_State* L) {
  // Lua also calls __mul when only the right operand has it, as in 2 * q, so the left one is
  // checked first.
  if (!HasMetatable(L, 1, kQuaternionMeta)) return luaL_error(L, "a quaternion must come first in q * x");
  const engine::Quaternion q = ReadQuaternion(L, 1);
  if (HasMetatable(L, 2, kQuaternionMeta)) {
    PushQuaternionRaw(L, q * ReadQuaternion(L, 2));
    return 1;
  }
  // Whatever is not a quaternion has to be a table; it is read as a vector, with missing fields as
  // 0.
  luaL_checktype(L, 2, LUA_TTABLE);
  const engine::Vector3 v{NumberField(L, 2, "x"), NumberField(L, 2, "y"), NumberField(L, 2, "z")};
  PushVectorRaw(L, q * v);
  return 1;
}
int QuaternionEq(lua_State* L) {
  lua_pushboolean(L, ReadQuaternion(L, 1) == ReadQuaternion(L, 2));
  return 1;
}
int QuaternionToString(lua_State* L) {
  const engine::Quaternion q = ReadQuaternion(L, 1);
  lua_pushfstring(L, "(%f, %f, %f, %f)", static_cast<double>(q.x), static_cast<double>(q.y),
                  static_cast<double>(q.z), static_cast<double>(q.w));
  return 1;
}
// Reads "eulerAngles" and "normalized" as fields; other keys come from the class table (upvalue).
int QuaternionIndex(lua_State* L) {
  const char* key = lua_tostring(L, 2);
  if (key != nullptr && std::string_view(key) == "eulerAngles") {
    PushVectorRaw(L, ReadQuaternion(L, 1).eulerAngles());
    return 1;
  }
  if (key != nullptr && std::string_view(key) == "normalized") {
    PushQuaternionRaw(L, ReadQuaternion(L, 1).normalized());
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(1));
  return 1;
}

int NewQuaternion(CallContext& c) {
  // Missing components default to 0, 0, 0 and 1, so Quaternion() is the identity and Quaternion(0,
  // 1) is (0, 1, 0, 1); nothing is normalized here.
  auto n = [&](int i, float fallback) { return c.IsNil(i) ? fallback : Float(c, i); };
  return PushQuaternion(c, {n(1, 0), n(2, 0), n(3, 0), n(4, 1)});
}
int QuaternionIdentity(CallContext& c) { return PushQuaternion(c, engine::Quaternion::identity()); }
// Euler(x, y, z) or Euler(vector), in degrees.
int QuaternionEuler(CallContext& c) {
  if (lua_istable(c.state(), 1)) return PushQuaternion(c, engine::Quaternion::Euler(VectorArg(c, 1)));
  return PushQuaternion(c, engine::Quaternion::Euler(Float(c, 1), Float(c, 2), Float(c, 3)));
}
int QuaternionAngleAxis(CallContext& c) {
  return PushQuaternion(c, engine::Quaternion::AngleAxis(Float(c, 1), VectorArg(c, 2)));
}
int QuaternionLookRotation(CallContext& c) {
  const engine::Vector3 up = c.IsNil(2) ? engine::Vector3::up() : VectorArg(c, 2);
  return PushQuaternion(c, engine::Quaternion::LookRotation(VectorArg(c, 1), up));
}
int QuaternionInverse(CallContext& c) {
  return PushQuaternion(c, engine::Quaternion::Inverse(QuaternionArg(c, 1)));
}
int QuaternionSlerp(CallContext& c) {
  return PushQuaternion(c, engine::Quaternion::Slerp(QuaternionArg(c, 1), QuaternionArg(c, 2), Float(c, 3)));
}
int QuaternionAngle(CallContext& c) {
  return c.Push(static_cast<double>(engine::Quaternion::Angle(QuaternionArg(c, 1), QuaternionArg(c, 2))));
}
int QuaternionDot(CallContext& c) {
  return c.Push(static_cast<double>(engine::Quaternion::Dot(QuaternionArg(c, 1), QuaternionArg(c, 2))));
}

// --- Plane ---

struct PlaneValue {
  // Unit length when built by NewPlane, so its dot product with a point is a true length. PlaneArg
  // does not check this again if a script edits the table.
  engine::Vector3 normal;
  // Points on the plane satisfy Dot(normal, point) + distance == 0, so this is minus the plane's
  // offset along the normal.
  float distance = 0;
};

PlaneValue PlaneArg(CallContext& c, int index) {
  RequireValue(c.state(), index, kPlaneMeta, "engine.Plane");
  return {VectorField(c, index, "normal"), NumberField(c.state(), index, "distance")};
}

int PushPlane(CallContext& c, const PlaneValue& p) {
  lua_State* L = c.state();
  lua_createtable(L, 0, 2);
  SetVectorField(c, "normal", p.normal);
  lua_pushnumber(L, p.distance);
  lua_setfield(L, -2, "distance");
  return SetValueMetatable(L, kPlaneMeta);
}

// Plane(normal, point) or Plane(normal, distance): the normal is made unit length.
int NewPlane(CallContext& c) {
  const engine::Vector3 normal = VectorArg(c, 1).normalized();
  if (normal.magnitude() == 0) throw std::runtime_error("Plane: the normal has no length");
  // A number is stored as the distance unchanged; a point is turned into one. Plane((0, 2, 0), (0,
  // 5, 0)) gets normal (0, 1, 0) and distance -5, so the point (0, 7, 0) is at 7 - 5 = 2.
  const float distance =
      lua_isnumber(c.state(), 2) ? Float(c, 2) : -engine::Vector3::Dot(normal, VectorArg(c, 2));
  return PushPlane(c, {normal, distance});
}
float SignedDistance(const PlaneValue& p, engine::Vector3 point) {
  return engine::Vector3::Dot(p.normal, point) + p.distance;
}
int PlaneDistanceToPoint(CallContext& c) {
  return c.Push(static_cast<double>(SignedDistance(PlaneArg(c, 1), VectorArg(c, 2))));
}
// A point exactly on the plane has distance 0 and counts as not on the positive side.
int PlaneGetSide(CallContext& c) { return c.Push(SignedDistance(PlaneArg(c, 1), VectorArg(c, 2)) > 0); }
// plane:Raycast(ray): whether the ray meets the plane in front of its origin, and the distance
// along it (0 when parallel; negative when the plane lies behind).
int PlaneRaycast(CallContext& c) {
  const PlaneValue p = PlaneArg(c, 1);
  const engine::Ray ray = RayArg(c, 2);
  const float along = engine::Vector3::Dot(ray.direction, p.normal);
  // Solves Dot(origin + t * direction, normal) + distance = 0 for t, which gives t = towards /
  // along. With normal (0, 1, 0), distance 0, origin (0, 10, 0) and direction (0, -1, 0), along is
  // -1, towards is -10 and the ray enters at 10.
  const float towards = -engine::Vector3::Dot(ray.origin, p.normal) - p.distance;
  // A direction nearly parallel to the plane would make the division below blow up, so it is
  // reported as a miss.
  if (std::fabs(along) < 1e-6f) {
    c.Push(false);
    c.Push(0.0);
    return 2;
  }
  const float enter = towards / along;
  c.Push(enter > 0);
  c.Push(static_cast<double>(enter));
  return 2;
}

// --- Ray ---

int NewRay(CallContext& c) { return PushRay(c, engine::Ray(VectorArg(c, 1), VectorArg(c, 2))); }
int RayGetPoint(CallContext& c) { return PushVector(c, RayArg(c, 1).GetPoint(Float(c, 2))); }

// --- Mathf ---

template <double (*F)(double)>
int Unary(CallContext& c) {
  return c.Push(F(c.Number(1)));
}
// Zero counts as positive: Sign(0) is 1, not 0.
double Sign(double v) { return v >= 0 ? 1.0 : -1.0; }
// Halves go to the even neighbour, as the engine rounds.
double RoundHalfEven(double v) { return std::nearbyint(v); }
// std::clamp needs a low bound that does not exceed the high one, so a maximum below the minimum
// is raised to it: Clamp(5, 10, 0) clamps to 10..10 and gives 10.
int Clamp(CallContext& c) {
  return c.Push(std::clamp(c.Number(1), c.Number(2), std::max(c.Number(2), c.Number(3))));
}
int Clamp01(CallContext& c) { return c.Push(std::clamp(c.Number(1), 0.0, 1.0)); }
int Lerp(CallContext& c) {
  // Holding t to 0..1 makes the result stop at the ends: Lerp(10, 20, 0.25) is 12.5 and Lerp(10,
  // 20, 3) is 20.
  const double t = std::clamp(c.Number(3), 0.0, 1.0);
  return c.Push(c.Number(1) + (c.Number(2) - c.Number(1)) * t);
}
int InverseLerp(CallContext& c) {
  const double a = c.Number(1), b = c.Number(2), v = c.Number(3);
  // Equal ends would divide by zero, so they give 0. Reversed ends work because both differences
  // change sign: InverseLerp(20, 10, 15) is -5 / -10 = 0.5.
  return c.Push(a == b ? 0.0 : std::clamp((v - a) / (b - a), 0.0, 1.0));
}
// Min and Max of two or more numbers.
template <bool Greatest>
int Extreme(CallContext& c) {
  double best = c.Number(1);
  for (int i = 2; i <= c.ArgCount(); ++i)
    best = Greatest ? std::max(best, c.Number(i)) : std::min(best, c.Number(i));
  return c.Push(best);
}
// Rounds in double first and only then casts, because the cast alone cuts towards zero:
// FloorToInt(-2.5) is -3, where a bare cast would give -2. RoundToInt(2.5) is 2 and
// RoundToInt(3.5) is 4.
template <double (*F)(double)>
int ToInt(CallContext& c) {
  return c.Push(static_cast<std::int64_t>(F(c.Number(1))));
}
int Atan2(CallContext& c) { return c.Push(std::atan2(c.Number(1), c.Number(2))); }
int Pow(CallContext& c) { return c.Push(std::pow(c.Number(1), c.Number(2))); }
// Equal within a tolerance relative to the larger value (never less than a few float steps).
int Approximately(CallContext& c) {
  const float a = Float(c, 1), b = Float(c, 2);
  // For values near 1000 the tolerance is about 0.001. Near zero the fixed floor of about 9.5e-7
  // takes over, since a purely relative tolerance would shrink to nothing.
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
  return c.Push(std::fabs(b - a) < tolerance);
}
int MoveTowards(CallContext& c) {
  const double current = c.Number(1), target = c.Number(2), step = c.Number(3);
  // Landing on the target when it is within one step prevents overshoot: from 0 to 10 by 3 gives
  // 3, and from 9 it gives 10. A negative step fails this test and moves away from the target.
  if (std::fabs(target - current) <= step) return c.Push(target);
  return c.Push(current + Sign(target - current) * step);
}
// Using floor rather than a remainder keeps negative t in range: for t = -1 and length 3, floor(-1
// / 3) is -1, so the result is -1 + 3 = 2. The clamp catches rounding that lands just outside
// 0..length.
double RepeatValue(double t, double length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0, length);
}
int Repeat(CallContext& c) { return c.Push(RepeatValue(c.Number(1), c.Number(2))); }
int PingPong(CallContext& c) {
  // One full swing is twice the length, so t is wrapped to that and folded at its middle: with
  // length 3, t = 4 gives 3 - |4 - 3| = 2, and t = 7 wraps to 1 and gives 1.
  const double length = c.Number(2), t = RepeatValue(c.Number(1), length * 2);
  return c.Push(length - std::fabs(t - length));
}

constexpr double kPi = 3.14159265358979;
int Pi(CallContext& c) { return c.Push(kPi); }
int Deg2Rad(CallContext& c) { return c.Push(kPi / 180.0); }
int Rad2Deg(CallContext& c) { return c.Push(180.0 / kPi); }
// The smallest positive float, not the spacing around 1 that numeric_limits::epsilon gives and
// Approximately uses.
int Epsilon(CallContext& c) { return c.Push(static_cast<double>(std::numeric_limits<float>::denorm_min())); }
int Infinity(CallContext& c) { return c.Push(std::numeric_limits<double>::infinity()); }

// The std functions are overloaded for several types; these wrappers give Unary and ToInt one
// plain double-to-double function each to take as a template argument.
double Abs(double v) { return std::fabs(v); }
double Floor(double v) { return std::floor(v); }
double Ceil(double v) { return std::ceil(v); }
double Sqrt(double v) { return std::sqrt(v); }
double Sin(double v) { return std::sin(v); }
double Cos(double v) { return std::cos(v); }
double Tan(double v) { return std::tan(v); }

}  // namespace

engine::Quaternion QuaternionArg(CallContext& c, int index) {
  RequireValue(c.state(), index, kQuaternionMeta, "engine.Quaternion");
  return ReadQuaternion(c.state(), index);
}

int PushQuaternion(CallContext& c, engine::Quaternion q) {
  PushQuaternionRaw(c.state(), q);
  return 1;
}

engine::Ray RayArg(CallContext& c, int index) {
  RequireValue(c.state(), index, kRayMeta, "engine.Ray");
  const engine::Vector3 origin = VectorField(c, index, "origin");
  return engine::Ray(origin, VectorField(c, index, "direction"));
}

int PushRay(CallContext& c, const engine::Ray& ray) {
  lua_createtable(c.state(), 0, 2);
  SetVectorField(c, "origin", ray.origin);
  SetVectorField(c, "direction", ray.direction);
  return SetValueMetatable(c.state(), kRayMeta);
}

void RegisterEngineQuaternion(ClassRegistry& r) {
  r.StaticClass("engine.Quaternion")
      .Constructor(&NewQuaternion)
      .StaticProperty("identity", &QuaternionIdentity)
      .Method("Euler", &QuaternionEuler)
      .Method("AngleAxis", &QuaternionAngleAxis)
      .Method("LookRotation", &QuaternionLookRotation)
      .Method("Inverse", &QuaternionInverse)
      .Method("Slerp", &QuaternionSlerp)
      .Method("Angle", &QuaternionAngle)
      .Method("Dot", &QuaternionDot);
  lua_State* L = r.state();
  luaL_newmetatable(L, kQuaternionMeta);
  // The class must be registered before this point, because Find's result is used without a null
  // check to reach the class table's registry reference.
  lua_rawgeti(L, LUA_REGISTRYINDEX, r.Find("engine.Quaternion")->classTableRef);
  lua_pushcclosure(L, QuaternionIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, QuaternionMul);
  lua_setfield(L, -2, "__mul");
  lua_pushcfunction(L, QuaternionEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, QuaternionToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

// The instances' metatable reads missing keys from the class table (plane:Raycast(ray)).
void MethodsFromClassTable(ClassRegistry& r, const char* className, const char* meta) {
  // Unlike the quaternion's, this __index is the class table itself, as planes and rays have no
  // computed fields. The class named by className has to be registered already.
  lua_State* L = r.state();
  luaL_newmetatable(L, meta);
  lua_rawgeti(L, LUA_REGISTRYINDEX, r.Find(className)->classTableRef);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

void RegisterEnginePlane(ClassRegistry& r) {
  r.StaticClass("engine.Plane")
      .Constructor(&NewPlane)
      .Method("Raycast", &PlaneRaycast)
      .Method("GetDistanceToPoint", &PlaneDistanceToPoint)
      .Method("GetSide", &PlaneGetSide);
  MethodsFromClassTable(r, "engine.Plane", kPlaneMeta);
}

void RegisterEngineRay(ClassRegistry& r) {
  r.StaticClass("engine.Ray").Constructor(&NewRay).Method("GetPoint", &RayGetPoint);
  MethodsFromClassTable(r, "engine.Ray", kRayMeta);
}

void RegisterEngineMathf(ClassRegistry& r) {
  // Each ToInt entry shares its rounding function with a Unary entry, so Floor and FloorToInt
  // cannot disagree.
  r.StaticClass("engine.Mathf")
      .StaticProperty("PI", &Pi)
      .StaticProperty("Deg2Rad", &Deg2Rad)
      .StaticProperty("Rad2Deg", &Rad2Deg)
      .StaticProperty("Epsilon", &Epsilon)
      .StaticProperty("Infinity", &Infinity)
      .Method("Abs", &Unary<&Abs>)
      .Method("Sign", &Unary<&Sign>)
      .Method("Floor", &Unary<&Floor>)
      .Method("Ceil", &Unary<&Ceil>)
      .Method("Round", &Unary<&RoundHalfEven>)
      .Method("FloorToInt", &ToInt<&Floor>)
      .Method("CeilToInt", &ToInt<&Ceil>)
      .Method("RoundToInt", &ToInt<&RoundHalfEven>)
      .Method("Sqrt", &Unary<&Sqrt>)
      .Method("Sin", &Unary<&Sin>)
      .Method("Cos", &Unary<&Cos>)
      .Method("Tan", &Unary<&Tan>)
      .Method("Atan2", &Atan2)
      .Method("Pow", &Pow)
      .Method("Clamp", &Clamp)
      .Method("Clamp01", &Clamp01)
      .Method("Lerp", &Lerp)
      .Method("InverseLerp", &InverseLerp)
      .Method("Min", &Extreme<false>)
      .Method("Max", &Extreme<true>)
      .Method("Approximately", &Approximately)
      .Method("MoveTowards", &MoveTowards)
      .Method("Repeat", &Repeat)
      .Method("PingPong", &PingPong);
}

}  // namespace engine::lua
