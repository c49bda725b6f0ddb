// Navigation agents for scripts: the agent's settings, its destination and path state, and the
// moves that place it on the mesh.
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/nav/nav_mesh_agent.h"

namespace engine::lua {

namespace {

// Lets scripts steer a NavMeshAgent by forwarding each property and method to the agent that Self
// takes from argument 1. Plain settings such as speed and radius are bound straight to the agent's
// fields with the Get and Set templates, while the destination, agent type and path state go
// through its member functions. Vectors come in through VectorArg at argument 2 and go out through
// PushVector. Nothing is stored here, so a script reads what the agent reports at that moment.
int SetDestination(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().SetDestination(VectorArg(c, 2))); }
int Destination(CallContext& c) { return PushVector(c, c.Self<NavMeshAgent>().destination()); }
// Backs assignment to destination. It makes the same call as the SetDestination method, but an
// assignment has no result, so a script that needs the returned value must call the method.
int SetDestinationProperty(CallContext& c) {
  c.Self<NavMeshAgent>().SetDestination(VectorArg(c, 2));
  return 0;
}
// Hands the agent's own result back, unlike Move below, which returns nothing to the script.
int Warp(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().Warp(VectorArg(c, 2))); }
int Move(CallContext& c) {
  c.Self<NavMeshAgent>().Move(VectorArg(c, 2));
  return 0;
}
int ResetPath(CallContext& c) {
  c.Self<NavMeshAgent>().ResetPath();
  return 0;
}
int IsOnNavMesh(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().isOnNavMesh()); }
int PathPending(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().pathPending()); }
int HasPath(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().hasPath()); }
// 0 complete, 1 partial, 2 invalid.
int PathStatus(CallContext& c) { return c.Push(static_cast<int>(c.Self<NavMeshAgent>().pathStatus())); }
int Velocity(CallContext& c) { return PushVector(c, c.Self<NavMeshAgent>().velocity()); }
int RemainingDistance(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<NavMeshAgent>().remainingDistance()));
}
int AgentTypeId(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().agentTypeID()); }
int SetAgentTypeId(CallContext& c) {
  c.Self<NavMeshAgent>().set_agentTypeID(static_cast<int>(c.Integer(2)));
  return 0;
}

}  // namespace

void RegisterEngineNavMeshAgent(ClassRegistry& r) {
  using A = NavMeshAgent;
  // From isOnNavMesh down, the properties are given only a getter, so scripts can read that state
  // but not assign it.
  EngineClass<A>(r, "engine.NavMeshAgent")
      .Base<Behaviour>()
      .Property("speed", &Get<&A::speed>, &Set<&A::speed>)
      .Property("angularSpeed", &Get<&A::angularSpeed>, &Set<&A::angularSpeed>)
      .Property("acceleration", &Get<&A::acceleration>, &Set<&A::acceleration>)
      .Property("radius", &Get<&A::radius>, &Set<&A::radius>)
      .Property("height", &Get<&A::height>, &Set<&A::height>)
      .Property("avoidancePriority", &Get<&A::avoidancePriority>, &Set<&A::avoidancePriority>)
      .Property("autoRepath", &Get<&A::autoRepath>, &Set<&A::autoRepath>)
      .Property("updateRotation", &Get<&A::updateRotation>, &Set<&A::updateRotation>)
      .Property("agentTypeID", &AgentTypeId, &SetAgentTypeId)
      .Property("destination", &Destination, &SetDestinationProperty)
      .Method("SetDestination", &SetDestination)
      .Method("Warp", &Warp)
      .Method("Move", &Move)
      .Method("ResetPath", &ResetPath)
      .Property("isOnNavMesh", &IsOnNavMesh)
      .Property("pathPending", &PathPending)
      .Property("hasPath", &HasPath)
      .Property("pathStatus", &PathStatus)
      .Property("velocity", &Velocity)
      .Property("remainingDistance", &RemainingDistance);
}

}  // namespace engine::lua
