#pragma once
// A navigation-mesh agent: the crowd moves its object over its agent type's mesh towards a
// destination, avoiding the other agents and the obstacles, and turns it to face where it goes.
// Enabling places it on the mesh at its object's position; moving the object in code places it
// again there. Avoidance priority runs from 0 (most important) to 99: an agent avoids the agents
// and obstacles of equal or smaller priority and ignores the others, who give way to it.
//
//   auto* agent = go->AddComponent<engine::NavMeshAgent>();
//   agent->speed = 3;
//   agent->SetDestination({10, 0, 4});   // pending until the next crowd step
//   ... if (!agent->pathPending() && agent->remainingDistance() < 0.1f) arrived
#include <limits>
#include <memory>

#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/component.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavCrowdState;

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;
  std::string typeName() const override { return "NavMeshAgent"; }

  // Settings (authored or set in code; read every crowd step).
  float speed = 3.5f;        // units per second
  float angularSpeed = 120;  // degrees per second of turning towards the direction of travel
  float acceleration = 8;    // units per second squared
  float radius = 0.5f;
  float height = 2;
  int avoidancePriority = 50;
  bool autoRepath = true;  // plan again when the path becomes invalid
  bool updateRotation = true;
  unsigned areaMask = kNavAllAreas;

  int agentTypeID() const { return agentTypeId_; }
  // Changing the type of an enabled agent places it on the other type's mesh.
  void set_agentTypeID(int id);

  // False (logged) when the agent is not on a mesh or no point of the mesh lies near the target.
  bool SetDestination(Vector3 target);
  Vector3 destination() const;
  // Moves the agent by the offset at once, along the mesh surface.
  void Move(Vector3 offset);
  // Places the agent at the mesh point nearest to the position; drops its path.
  bool Warp(Vector3 position);
  void ResetPath();

  bool isOnNavMesh() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  Vector3 velocity() const;
  // The path's corners from the agent's position to the path's end, as many as fit; returns how
  // many were written.
  int GetCornersNonAlloc(Vector3* corners, int capacity) const;
  // Along the corners to the end of the path; infinity while pending, 0 without a path.
  float remainingDistance() const;

  NavCrowdState& crowd() { return *state_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int agentTypeId_ = 0;
  std::unique_ptr<NavCrowdState> state_;
};

// An obstacle the agents avoid while it is enabled: a circle of `radius` around its object.
class NavMeshObstacle : public Behaviour {
 public:
  ~NavMeshObstacle() override;
  std::string typeName() const override { return "NavMeshObstacle"; }
  float radius = 0.5f;
  float height = 2;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
