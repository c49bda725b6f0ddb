// Navigation agents for scripts: the agent's settings, its destination and path state, and the
// moves that place it on the mesh.
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_fields.h"
#include "platform/lua/engine_object.h"
#include "platform/nav/nav_mesh_agent.h"

namespace engine::lua {

namespace {

int SetDestination(CallContext& c) { return c.Push(c.Self<NavMeshAgent>().SetDestination(VectorArg(c, 2))); }
int Destination(CallContext& c) { return PushVector(c, c.Self<NavMeshAgent>().destination()); }
int SetDestinationProperty(CallContext& c) {
  c.Self<NavMeshAgent>().SetDestination(VectorArg(c, 2));
  return 0;
}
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
  EngineClass<A>(r, "engine.NavMeshAgent")
      .Base<Behaviour>()
      .Property("speed", &GetFloatField<A, &A::speed>, &SetFloatField<A, &A::speed>)
      .Property("angularSpeed", &GetFloatField<A, &A::angularSpeed>, &SetFloatField<A, &A::angularSpeed>)
      .Property("acceleration", &GetFloatField<A, &A::acceleration>, &SetFloatField<A, &A::acceleration>)
      .Property("radius", &GetFloatField<A, &A::radius>, &SetFloatField<A, &A::radius>)
      .Property("height", &GetFloatField<A, &A::height>, &SetFloatField<A, &A::height>)
      .Property("avoidancePriority", &GetIntField<A, &A::avoidancePriority>,
                &SetIntField<A, &A::avoidancePriority>)
      .Property("autoRepath", &GetBoolField<A, &A::autoRepath>, &SetBoolField<A, &A::autoRepath>)
      .Property("updateRotation", &GetBoolField<A, &A::updateRotation>, &SetBoolField<A, &A::updateRotation>)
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
