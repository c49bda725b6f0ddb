// Physics, animation and random numbers for scripts: ray casts with their hit (a table with
// point, distance and collider), the automatic-simulation switch and the physics step, animators (play a
// state, speed), timeline directors (play, pause, stop, evaluate, the playhead) and the engine's random
// generator.
#include <limits>
#include <lua.hpp>

#include "platform/core/random.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/media/animator.h"
#include "platform/media/playable_director.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"

namespace engine::lua {

namespace {

// Raycast(origin, direction, maxDistance = infinity, layerMask = default): true and the hit, or
// false alone.
int PhysicsRaycast(CallContext& c) {
  const engine::Vector3 origin = VectorArg(c, 1), direction = VectorArg(c, 2);
  const float maxDistance =
      c.IsNil(3) ? std::numeric_limits<float>::infinity() : static_cast<float>(c.Number(3));
  const std::uint32_t mask =
      c.IsNil(4) ? Physics::DefaultRaycastLayers : static_cast<std::uint32_t>(c.Integer(4) & 0xFFFFFFFF);
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, maxDistance, mask)) return c.Push(false);
  c.Push(true);
  lua_State* L = c.state();
  lua_createtable(L, 0, 3);
  PushVector(c, hit.point);
  lua_setfield(L, -2, "point");
  lua_pushnumber(L, hit.distance);
  lua_setfield(L, -2, "distance");
  PushEngineObject(L, hit.collider);
  lua_setfield(L, -2, "collider");
  return 2;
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
  return c.Push(static_cast<double>(Physics::DefaultRaycastLayers));
}

int AnimatorPlay(CallContext& c) {
  c.Self<Animator>().Play(c.String(2), c.IsNil(3) ? 0.0f : static_cast<float>(c.Number(3)));
  return 0;
}
int AnimatorHasState(CallContext& c) { return c.Push(c.Self<Animator>().HasState(c.String(2))); }
int AnimatorSpeed(CallContext& c) { return c.Push(c.Self<Animator>().speed); }
int AnimatorSetSpeed(CallContext& c) {
  c.Self<Animator>().speed = static_cast<float>(c.Number(2));
  return 0;
}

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
  Random::InitState(static_cast<std::int32_t>(c.Integer(1)));
  return 0;
}

}  // namespace

void RegisterEngineMotion(ClassRegistry& r) {
  r.StaticClass("engine.Physics")
      .Method("Raycast", &PhysicsRaycast)
      .Method("Simulate", &PhysicsSimulate)
      .StaticProperty("autoSimulation", &PhysicsAuto, &PhysicsSetAuto)
      .StaticProperty("DefaultRaycastLayers", &PhysicsDefaultLayers);
  EngineClass<Animator>(r, "engine.Animator")
      .Base<Behaviour>()
      .Method("Play", &AnimatorPlay)
      .Method("HasState", &AnimatorHasState)
      .Property("speed", &AnimatorSpeed, &AnimatorSetSpeed);
  EngineClass<PlayableDirector>(r, "engine.PlayableDirector")
      .Base<Behaviour>()
      .Method("Play", &DirectorAct<&PlayableDirector::Play>)
      .Method("Pause", &DirectorAct<&PlayableDirector::Pause>)
      .Method("Stop", &DirectorAct<&PlayableDirector::Stop>)
      .Method("Evaluate", &DirectorAct<&PlayableDirector::Evaluate>)
      .Property("time", &DirectorTime, &DirectorSetTime)
      .Property("state", &DirectorState)
      .Property("duration", &DirectorDuration);
  r.StaticClass("engine.Random")
      .Method("Range", &RandomRange)
      .Method("InitState", &RandomInitState)
      .StaticProperty("value", &RandomValue);
}

}  // namespace engine::lua
