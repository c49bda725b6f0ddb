/*
 * Exposes the pool manager, the mover and the spawner to Lua scripts. Small adapter functions read
 * arguments from the call context, forward to the C++ object or static method, and push the
 * result; the three Register functions bind them to script names. Functions that return 0 give the
 * script no value. A script typically calls Spawn, passes the mover's object to one of the Add
 * functions, sets properties on the mover and starts it, and finally gives it to RecycleAgent.
 */
#include "towerdefense/td_monsters_lua.h"

#include "movement/lua_arrays.h"
#include "movement/mesh_frame_player.h"
#include "platform/lua/engine_object.h"
#include "platform/media/animator.h"
#include "platform/render/material.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_monster_move_agent.h"
#include "towerdefense/td_monster_spawner.h"

namespace {

using engine::lua::CallContext;
using movement::Float;
using movement::Int;

// Getter for properties that scripts can only write: reading one yields an empty Lua value instead
// of the stored setting.
int Nothing(CallContext& c) { return c.Push(engine::lua::LuaValue()); }

// ---- TDCacheManager ----

int FlashMat(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<TDCacheManager>().meshFlashMat.get());
  return 1;
}
int SetFlashMat(CallContext& c) {
  // Scripts hold materials without owning them: the pools keep a copy of their own.
  auto* material = dynamic_cast<engine::Material*>(engine::lua::ToEngineObject(c.Value(2)));
  // Nil or an object that is not a material clears the flash material. Otherwise the copy is
  // independent, so later changes to the script's material do not reach the pools.
  c.Self<TDCacheManager>().meshFlashMat = material ? std::make_shared<engine::Material>(*material) : nullptr;
  return 0;
}
int MapChanged(CallContext&) {
  TDCacheManager::MapChanged();
  return 0;
}

// ---- TDMonsterMoveAgent ----

TDMonsterMoveAgent& Mover(CallContext& c) { return c.Self<TDMonsterMoveAgent>(); }

int SetMoving(CallContext& c) {
  // In property setters and instance methods the object itself is argument 1, so the first real
  // value is argument 2.
  Mover(c).set_Moving(c.Bool(2));
  return 0;
}
int SetMoveSpeed(CallContext& c) {
  Mover(c).set_MoveSpeed(Float(c, 2));
  return 0;
}
int SetRotateSpeed(CallContext& c) {
  Mover(c).set_RotateSpeed(Float(c, 2));
  return 0;
}
int SetRadius(CallContext& c) {
  Mover(c).set_Radius(Float(c, 2));
  return 0;
}
int SetPriority(CallContext& c) {
  Mover(c).set_Priority(Int(c, 2));
  return 0;
}
// Returns the figure stored by the last step and computes nothing. A newly created mover reads
// 1000 until its first step, then 10000 while no complete path is known.
int LeftDistance(CallContext& c) { return c.Push(Mover(c).LeftDistance()); }
int MovedDistance(CallContext& c) { return c.Push(Mover(c).MovedDistance()); }
// The three coordinates also come from the last step, so a mover that was just placed reports its
// old position until it steps again.
int X(CallContext& c) { return c.Push(Mover(c).X); }
int Y(CallContext& c) { return c.Push(Mover(c).Y); }
int Z(CallContext& c) { return c.Push(Mover(c).Z); }
int StartMove(CallContext& c) {
  Mover(c).StartMove();
  return 0;
}
int IsInTransRange(CallContext& c) {
  // A target that is nil reaches the mover as no target and gives false.
  return c.Push(Mover(c).IsInTransRange(c.Object<engine::Transform>(2), Float(c, 3)));
}
int SetActive(CallContext& c) {
  Mover(c).SetActive(c.Bool(2));
  return 0;
}

// ---- TDMonsterSpawner ----

int Instance(CallContext& c) { return c.PushObject(&TDMonsterSpawner::Instance()); }
int ClearData(CallContext& c) {
  // Needs the spawner object obtained through Instance, unlike the functions below, which call
  // static methods and read their arguments from 1.
  c.Self<TDMonsterSpawner>().ClearData();
  return 0;
}
int Spawn(CallContext& c) {
  // Arguments in order: move speed, rotation speed, radius, monster type (1 or 2) and start index
  // from 1. The mover comes back active but standing, so the script still has to call StartMove.
  engine::lua::PushEngineObject(
      c.state(), TDMonsterSpawner::Spawn(Float(c, 1), Float(c, 2), Float(c, 3), Int(c, 4), Int(c, 5)));
  return 1;
}
int StartAgent(CallContext& c) {
  TDMonsterSpawner::StartAgent(c.Object<TDMonsterMoveAgent>(1), Int(c, 2));
  return 0;
}
int AddPlayer(CallContext& c) {
  engine::lua::PushEngineObject(
      c.state(), TDMonsterSpawner::AddPlayer(c.Object<engine::GameObject>(1), c.String(2), Float(c, 3)));
  return 1;
}
int AddAnimator(CallContext& c) {
  engine::lua::PushEngineObject(
      c.state(), TDMonsterSpawner::AddAnimator(c.Object<engine::GameObject>(1), c.String(2), Float(c, 3)));
  return 1;
}
int AddVAPlay(CallContext& c) {
  engine::lua::PushEngineObject(
      c.state(), TDMonsterSpawner::AddVAPlay(c.Object<engine::GameObject>(1), c.String(2), Float(c, 3)));
  return 1;
}
int RecycleAgent(CallContext& c) {
  TDMonsterSpawner::RecycleAgent(c.Object<TDMonsterMoveAgent>(1));
  return 0;
}
int StartPosesForLua(CallContext& c) {
  // Passes on the flat list of k, x, z triples, so a script reads it in strides of three.
  return movement::PushNumbers(c, TDMonsterSpawner::StartPosesForLua());
}

}  // namespace

void RegisterTDCacheManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<TDCacheManager>(registry, "TDCacheManager")
      .Base<engine::MonoBehaviour>()
      .Property("meshFlashMat", &FlashMat, &SetFlashMat)
      .Method("MapChanged", &MapChanged);
}

void RegisterTDMonsterMoveAgent(engine::lua::ClassRegistry& registry) {
  // Properties bound with Nothing are write-only, and those given just a getter are read-only.
  // Clear is not bound, but SetActive(false) runs it, so the speeds must be set again before the
  // mover can walk.
  engine::lua::EngineClass<TDMonsterMoveAgent>(registry, "TDMonsterMoveAgent")
      .Base<engine::MonoBehaviour>()
      .Property("Moving", &Nothing, &SetMoving)
      .Property("MoveSpeed", &Nothing, &SetMoveSpeed)
      .Property("RotateSpeed", &Nothing, &SetRotateSpeed)
      .Property("Radius", &Nothing, &SetRadius)
      .Property("Priority", &Nothing, &SetPriority)
      .Property("LeftDistance", &LeftDistance)
      .Property("MovedDistance", &MovedDistance)
      .Property("X", &X)
      .Property("Y", &Y)
      .Property("Z", &Z)
      .Method("StartMove", &StartMove)
      .Method("IsInTransRange", &IsInTransRange)
      .Method("SetActive", &SetActive);
}

void RegisterTDMonsterSpawner(engine::lua::ClassRegistry& registry) {
  // Registered as a plain class, because the spawner is a process-wide C++ object and not a scene
  // component like the other two. Instance is a property, so scripts read it without calling it.
  registry.Class<TDMonsterSpawner>("TDMonsterSpawner")
      .StaticProperty("Instance", &Instance)
      .Method("ClearData", &ClearData)
      .Method("Spawn", &Spawn)
      .Method("StartAgent", &StartAgent)
      .Method("AddPlayer", &AddPlayer)
      .Method("AddAnimator", &AddAnimator)
      .Method("AddVAPlay", &AddVAPlay)
      .Method("RecycleAgent", &RecycleAgent)
      .Method("StartPosesForLua", &StartPosesForLua);
}
