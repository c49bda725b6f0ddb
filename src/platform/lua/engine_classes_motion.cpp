// Physics, animation and random numbers for scripts: colliders (trigger flag, world bounds), ray
// casts with their hit (a table of point, distance, collider and transform), the
// automatic-simulation switch and the physics step, animators (play a state, speed), timeline
// directors (play, pause, stop, evaluate, the playhead) and the engine's random generator.
#include <limits>
#include <lua.hpp>

#include "platform/core/random.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/media/animator.h"
#include "platform/media/playable_director.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine::lua {

namespace {

// Connects physics, animation, timeline and random functions to Lua. Functions of engine objects
// take the object from argument 1 through Self, so their own arguments start at 2, while those of
// static classes start at 1. Physics.Raycast turns its arguments into an origin and a direction,
// runs the engine's cast and returns the hit as a table built by PushHit. That table gets its
// class through the metatable named here, which RegisterEngineRaycastHit creates, so that function
// must run before a hit is pushed.
constexpr const char* kHitMeta = "engine.lua.RaycastHit";

// A hit is a table {point, distance, collider, transform} whose class is engine.RaycastHit.
int PushHit(CallContext& c, const RaycastHit& hit) {
  lua_State* L = c.state();
  lua_createtable(L, 0, 4);
  PushVector(c, hit.point);
  lua_setfield(L, -2, "point");
  lua_pushnumber(L, hit.distance);
  lua_setfield(L, -2, "distance");
  PushEngineObject(L, hit.collider);
  lua_setfield(L, -2, "collider");
  // A hit may hold no collider, and transform() must not be called through a null pointer.
  PushEngineObject(L, hit.collider ? hit.collider->transform() : nullptr);
  lua_setfield(L, -2, "transform");
  luaL_getmetatable(L, kHitMeta);
  lua_setmetatable(L, -2);
  return 1;
}
int NewHit(CallContext& c) { return PushHit(c, RaycastHit{}); }

// Raycast(origin, direction, maxDistance = infinity, layerMask = default) or Raycast(ray,
// maxDistance, layerMask): true and the hit, or false alone.
int PhysicsRaycast(CallContext& c) {
  // Vectors and rays are both tables, so the second argument decides: Raycast(ray, 100) has a
  // number there and Raycast(origin, direction) a table. A lone table is taken as a ray, and
  // RayArg then checks that it is one.
  const bool byRay = lua_istable(c.state(), 1) && !lua_istable(c.state(), 2);
  engine::Vector3 origin, direction;
  if (byRay) {
    const engine::Ray ray = RayArg(c, 1);
    origin = ray.origin;
    direction = ray.direction;
  } else {
    origin = VectorArg(c, 1);
    direction = VectorArg(c, 2);
  }
  // Index of maxDistance, with the mask right after it: 2 and 3 for a ray, 3 and 4 for origin and
  // direction. Passing nil for the distance still lets a mask follow.
  const int rest = byRay ? 2 : 3;
  const float maxDistance =
      c.IsNil(rest) ? std::numeric_limits<float>::infinity() : static_cast<float>(c.Number(rest));
  // Keeping the low 32 bits lets scripts pass inverted masks, which are negative: -5 becomes
  // 0xFFFFFFFB, which has each bit set but bit 2.
  const std::uint32_t mask = c.IsNil(rest + 1) ? Physics::DefaultRaycastLayers
                                               : static_cast<std::uint32_t>(c.Integer(rest + 1) & 0xFFFFFFFF);
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, maxDistance, mask)) return c.Push(false);
  c.Push(true);
  PushHit(c, hit);
  return 2;
}

// --- Collider ---

int ColliderIsTrigger(CallContext& c) { return c.Push(c.Self<Collider>().trigger()); }
int ColliderSetIsTrigger(CallContext& c) {
  c.Self<Collider>().set_trigger(c.Bool(2));
  return 0;
}
// bounds: {center, size, min, max} of the world box that holds the collider.
int ColliderBounds(CallContext& c) {
  // WorldBounds fills both corners. With min (-1, 0, 2) and max (3, 4, 6) the center is (1, 2, 4)
  // and the size (4, 4, 4). The table is new on each read, so changing it does not move the
  // collider.
  engine::Vector3 min, max;
  c.Self<Collider>().WorldBounds(min, max);
  lua_State* L = c.state();
  lua_createtable(L, 0, 4);
  PushVector(c, (min + max) * 0.5f);
  lua_setfield(L, -2, "center");
  PushVector(c, max - min);
  lua_setfield(L, -2, "size");
  PushVector(c, min);
  lua_setfield(L, -2, "min");
  PushVector(c, max);
  lua_setfield(L, -2, "max");
  return 1;
}

int PhysicsSimulate(CallContext&) {
  Physics::Simulate();
  return 0;
}
int PhysicsAuto(CallContext& c) { return c.Push(Physics::autoSimulation()); }
int PhysicsSetAuto(CallContext& c) {
  Physics::setAutoSimulation(c.Bool(1));
  return 0;
}
int PhysicsDefaultLayers(CallContext& c) {
  // Pushed as a double, which holds each 32-bit value exactly, so the unsigned mask cannot turn
  // negative.
  return c.Push(static_cast<double>(Physics::DefaultRaycastLayers));
}

int AnimatorPlay(CallContext& c) {
  c.Self<Animator>().Play(c.String(2), c.IsNil(3) ? 0.0f : static_cast<float>(c.Number(3)));
  return 0;
}
int AnimatorHasState(CallContext& c) { return c.Push(c.Self<Animator>().HasState(c.String(2))); }
int AnimatorSpeed(CallContext& c) { return c.Push(c.Self<Animator>().speed); }
int AnimatorSetSpeed(CallContext& c) {
  // Stored as given: zero and negative speeds are not refused here.
  c.Self<Animator>().speed = static_cast<float>(c.Number(2));
  return 0;
}

// The member function is a template argument, so Play, Pause, Stop and Evaluate each get a
// registrable function from one body.
template <void (PlayableDirector::*Act)()>
int DirectorAct(CallContext& c) {
  (c.Self<PlayableDirector>().*Act)();
  return 0;
}
int DirectorTime(CallContext& c) { return c.Push(c.Self<PlayableDirector>().time()); }
int DirectorSetTime(CallContext& c) {
  c.Self<PlayableDirector>().set_time(c.Number(2));
  return 0;
}
// 0 paused, 1 playing.
int DirectorState(CallContext& c) {
  return c.Push(c.Self<PlayableDirector>().state() == PlayState::Playing ? 1 : 0);
}
int DirectorDuration(CallContext& c) { return c.Push(c.Self<PlayableDirector>().duration()); }

// Range(min, max): a float in [min, max] (script numbers are never told apart as integers).
int RandomRange(CallContext& c) {
  return c.Push(Random::Range(static_cast<float>(c.Number(1)), static_cast<float>(c.Number(2))));
}
int RandomValue(CallContext& c) { return c.Push(Random::value()); }
int RandomInitState(CallContext& c) {
  // Only the low 32 bits of the seed count, so 5 and 4294967301 seed the generator alike.
  Random::InitState(static_cast<std::int32_t>(c.Integer(1)));
  return 0;
}

}  // namespace

void RegisterEngineCollider(ClassRegistry& r) {
  EngineClass<Collider>(r, "engine.Collider")
      .Base<Behaviour>()
      .Property("isTrigger", &ColliderIsTrigger, &ColliderSetIsTrigger)
      .Property("bounds", &ColliderBounds);
}

void RegisterEngineRaycastHit(ClassRegistry& r) {
  r.StaticClass("engine.RaycastHit").Constructor(&NewHit);
  lua_State* L = r.state();
  luaL_newmetatable(L, kHitMeta);
  // Needs the class registered above, as Find's result is used without a check. With this __index,
  // a key missing from a hit is looked up in the class table.
  lua_rawgeti(L, LUA_REGISTRYINDEX, r.Find("engine.RaycastHit")->classTableRef);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

void RegisterEnginePhysics(ClassRegistry& r) {
  r.StaticClass("engine.Physics")
      .Method("Raycast", &PhysicsRaycast)
      .Method("Simulate", &PhysicsSimulate)
      .StaticProperty("autoSimulation", &PhysicsAuto, &PhysicsSetAuto)
      .StaticProperty("DefaultRaycastLayers", &PhysicsDefaultLayers);
}

void RegisterEngineAnimator(ClassRegistry& r) {
  EngineClass<Animator>(r, "engine.Animator")
      .Base<Behaviour>()
      .Method("Play", &AnimatorPlay)
      .Method("HasState", &AnimatorHasState)
      .Property("speed", &AnimatorSpeed, &AnimatorSetSpeed);
}

void RegisterEnginePlayableDirector(ClassRegistry& r) {
  // Neither state nor duration is given a setter: scripts change playback through the methods and
  // move the playhead through time.
  EngineClass<PlayableDirector>(r, "engine.PlayableDirector")
      .Base<Behaviour>()
      .Method("Play", &DirectorAct<&PlayableDirector::Play>)
      .Method("Pause", &DirectorAct<&PlayableDirector::Pause>)
      .Method("Stop", &DirectorAct<&PlayableDirector::Stop>)
      .Method("Evaluate", &DirectorAct<&PlayableDirector::Evaluate>)
      .Property("time", &DirectorTime, &DirectorSetTime)
      .Property("state", &DirectorState)
      .Property("duration", &DirectorDuration);
}

void RegisterEngineRandom(ClassRegistry& r) {
  r.StaticClass("engine.Random")
      .Method("Range", &RandomRange)
      .Method("InitState", &RandomInitState)
      .StaticProperty("value", &RandomValue);
}

}  // namespace engine::lua
