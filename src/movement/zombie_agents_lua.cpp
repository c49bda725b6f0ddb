/*
 * Binds the crowd components to Lua. Each binding reads its arguments from the call context, calls
 * one native member and pushes the result, or returns 0 when there is none. Bindings that work on
 * an object find it through Self and read arguments from index 2; the static ones start at index
 * 1. Members that both agent classes share are templates, instantiated for each class by the
 * Register functions, which also fix the names scripts use.
 */
#include "movement/zombie_agents_lua.h"

#include "movement/in_zombie_spawn_data.h"
#include "movement/lua_arrays.h"
#include "movement/zombie_simulators.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;
using movement::Float;
using movement::Int;

// Needs only a member of this name in A, so one body serves both agent classes; x, y and z sit at
// indices 2 to 4.
template <class A>
int SetPosition(CallContext& c) {
  c.Self<A>().SetPosition(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
template <class A>
int SetDestination(CallContext& c) {
  c.Self<A>().SetDestination(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
template <class A>
int MoveDelta(CallContext& c) {
  c.Self<A>().MoveDelta(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
template <class A>
int PosInfo(CallContext& c) {
  return movement::PushNumbers(c, c.Self<A>().PosInfo());
}
template <class A>
int DestXZ(CallContext& c) {
  const A& a = c.Self<A>();
  // Scripts get nil until the first SetDestination, then a list of x and z; the height is not
  // kept.
  if (a.DestXZ.empty()) return c.Push(engine::lua::LuaValue());
  return movement::PushNumbers(c, a.DestXZ);
}
// Getter for properties that have only a native setter: reading one gives nil, not the last value
// written.
int WriteOnly(CallContext& c) { return c.Push(engine::lua::LuaValue()); }
template <class A>
int SetRadius(CallContext& c) {
  c.Self<A>().set_Radius(Float(c, 2));
  return 0;
}
template <class A>
int SetPriority(CallContext& c) {
  c.Self<A>().set_Priority(Int(c, 2));
  return 0;
}
template <class A>
int SetMoveSpeed(CallContext& c) {
  c.Self<A>().set_MoveSpeed(Float(c, 2));
  return 0;
}

int Init(CallContext& c) {
  // The native Init accepts null: it then skips the parenting but still marks the figure as
  // initialised.
  c.Self<InZombieAgent>().Init(c.Object<engine::GameObject>(2));
  return 0;
}
int SetActive(CallContext& c) {
  c.Self<InZombieAgent>().SetActive(c.Bool(2));
  return 0;
}
int SetMoving(CallContext& c) {
  c.Self<InZombieAgent>().set_Moving(c.Bool(2));
  return 0;
}

int Spawn(CallContext& c) { return movement::PushNumbers(c, c.Self<InZombieSpawnData>().Spawn()); }

// Static, so the transform, camera and length are at 1 to 3. A null camera is accepted, a null
// transform throws.
int ForwardHit(CallContext& c) {
  return movement::PushNumbers(
      c, InZombiesSimulator::GetTransformForwardHitInCamera(c.Object<engine::Transform>(1),
                                                            c.Object<engine::Camera>(2), Float(c, 3)));
}

int StartAgent(CallContext& c) {
  // No simulator is passed: the native call finds the living one itself, which is why the agent is
  // at index 1 here.
  InZombiesSimulator::StartAgent(c.Object<InZombieAgent>(1), Int(c, 2));
  return 0;
}

// Defines a binding named like the native member it calls, for members without arguments or
// result. The token must therefore match a Velmar_ZombieAgent member exactly.
#define VELMAR_CALL(name)                \
  int name(CallContext& c) {             \
    c.Self<Velmar_ZombieAgent>().name(); \
    return 0;                            \
  }
VELMAR_CALL(Destroy)
VELMAR_CALL(StartMove)
VELMAR_CALL(StopMove)
VELMAR_CALL(SetAsObstacle)
VELMAR_CALL(StopMoveAsObstacle)
#undef VELMAR_CALL

int Awake(CallContext& c) {
  // Reaches FindObstacle, not the native Awake, so a script calling this leaves Agent as it is.
  c.Self<Velmar_ZombieAgent>().FindObstacle();
  return 0;
}
int IsInRange(CallContext& c) {
  // The script receives a squared distance, 9 for a target 3 away, or -1 when there is no target
  // or it is not within range.
  return c.Push(c.Self<Velmar_ZombieAgent>().IsInRange(c.Object<engine::Transform>(2), Float(c, 3)));
}
int GetAgent(CallContext& c) {
  // Pushed as engine::Behaviour, the same type SetAgent reads, so a script can hand the value from
  // one figure to another.
  return c.PushObject<engine::Behaviour>(c.Self<Velmar_ZombieAgent>().Agent.get());
}
int SetAgent(CallContext& c) {
  // Null or a behaviour of another type ends up as null, after which the figure's agent calls are
  // skipped without an error.
  c.Self<Velmar_ZombieAgent>().Agent = dynamic_cast<engine::NavMeshAgent*>(c.Object<engine::Behaviour>(2));
  return 0;
}

// Unlike StartAgent this works on the simulator the script passes, which moves the agent to index
// 2 and the area index to 3.
int StartZombie(CallContext& c) {
  c.Self<Velmar_ZombieSimlator>().StartAgent_Zombie(c.Object<Velmar_ZombieAgent>(2), Int(c, 3));
  return 0;
}
int StartWarrior(CallContext& c) {
  c.Self<Velmar_ZombieSimlator>().StartAgent_Warrior(c.Object<Velmar_ZombieAgent>(2), Int(c, 3));
  return 0;
}

}  // namespace

// Radius, Priority, MoveSpeed and Moving take WriteOnly as getter; a script that needs these
// values back must keep them itself.
void RegisterInZombieAgent(engine::lua::ClassRegistry& registry) {
  using A = InZombieAgent;
  engine::lua::EngineClass<A>(registry, "InZombieAgent")
      .Base<engine::MonoBehaviour>()
      .Method("Init", &Init)
      .Method("SetActive", &SetActive)
      .Method("SetPosition", &SetPosition<A>)
      .Method("SetDestination", &SetDestination<A>)
      .Method("MoveDelta", &MoveDelta<A>)
      .Property("PosInfo", &PosInfo<A>)
      .Property("DestXZ", &DestXZ<A>)
      .Property("Radius", &WriteOnly, &SetRadius<A>)
      .Property("Priority", &WriteOnly, &SetPriority<A>)
      .Property("MoveSpeed", &WriteOnly, &SetMoveSpeed<A>)
      .Property("Moving", &WriteOnly, &SetMoving);
}

void RegisterInZombieSpawnData(engine::lua::ClassRegistry& registry) {
  registry.Class<InZombieSpawnData>("InZombieSpawnData").Property("Spawn", &Spawn);
}

void RegisterInZombiesSimulator(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<InZombiesSimulator>(registry, "InZombiesSimulator")
      .Base<engine::MonoBehaviour>()
      .Method("StartAgent", &StartAgent)
      .Method("GetTransformForwardHitInCamera", &ForwardHit);
}

// Shared members carry the same script names as in InZombieAgent, so one script can drive either
// kind; Init, SetActive and Moving do not exist here.
void RegisterVelmar_ZombieAgent(engine::lua::ClassRegistry& registry) {
  using A = Velmar_ZombieAgent;
  engine::lua::EngineClass<A>(registry, "Velmar_ZombieAgent")
      .Base<engine::MonoBehaviour>()
      .Method("Awake", &Awake)
      .Method("Destroy", &Destroy)
      .Method("SetPosition", &SetPosition<A>)
      .Method("SetDestination", &SetDestination<A>)
      .Method("MoveDelta", &MoveDelta<A>)
      .Method("IsInRange", &IsInRange)
      .Method("StartMove", &StartMove)
      .Method("StopMove", &StopMove)
      .Method("SetAsObstacle", &SetAsObstacle)
      .Method("StopMoveAsObstacle", &StopMoveAsObstacle)
      .Property("PosInfo", &PosInfo<A>)
      .Property("DestXZ", &DestXZ<A>)
      .Property("Radius", &WriteOnly, &SetRadius<A>)
      .Property("Priority", &WriteOnly, &SetPriority<A>)
      .Property("MoveSpeed", &WriteOnly, &SetMoveSpeed<A>)
      .Property("Agent", &GetAgent, &SetAgent);
}

void RegisterVelmar_ZombieSimlator(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<Velmar_ZombieSimlator>(registry, "Velmar_ZombieSimlator")
      .Base<engine::MonoBehaviour>()
      .Method("StartAgent_Zombie", &StartZombie)
      .Method("StartAgent_Warrior", &StartWarrior);
}
