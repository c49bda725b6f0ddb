#pragma once
// The figures of the two nav-mesh crowd scenes: components wrapping a navigation-mesh agent that
// report the figure's position to the scripts every crowd tick (WanderUpdate). Scripts hold the
// position record and read it after each tick: [world x, world z, local x, local z].
// Main thread only.
#include <array>
#include <vector>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/mono_behaviour.h"

class InZombieAgent : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::NavMeshAgent> Agent;  // authored on the zombie template
  bool _inited = false;
  std::array<float, 4> _posInfo{};
  std::vector<float> DestXZ;  // empty before the first SetDestination
  bool isActive = true;
  float _moveSpeed = 0;
  bool _moving = false;

  // Makes the figure's visual a child of this object (world placement kept, no turn of its own).
  void Init(engine::GameObject* playerObject);
  void SetActive(bool active);
  void SetPosition(float x, float y, float z);
  void SetDestination(float x, float y, float z);
  void MoveDelta(float x, float y, float z);
  const std::array<float, 4>& PosInfo() const { return _posInfo; }
  void set_Radius(float radius);
  void set_Priority(int priority);
  void set_MoveSpeed(float speed);
  void set_Moving(bool moving);
  void CrowdStep();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshPosInfo();
  void EnablingStep();
  void DisablingStep();
};

class Velmar_ZombieAgent : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::NavMeshAgent> Agent;
  std::array<float, 4> _posInfo{};
  std::vector<float> DestXZ;
  engine::Ref<engine::NavMeshObstacle> obstacle;
  float _moveSpeed = 0;

  // The scripts' "Awake": takes the obstacle on the object again.
  void FindObstacle();
  void Destroy();
  void SetPosition(float x, float y, float z);
  void SetDestination(float x, float y, float z);
  void MoveDelta(float x, float y, float z);
  const std::array<float, 4>& PosInfo() const { return _posInfo; }
  void set_Radius(float radius);
  void set_Priority(int priority);
  void set_MoveSpeed(float speed);
  // The squared distance to the target when it is below range squared, else -1.
  float IsInRange(engine::Transform* target, float range) const;
  void StartMove();
  void StopMove();
  void SetAsObstacle();
  void StopMoveAsObstacle() { SetAsObstacle(); }
  void CrowdStep();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshPosInfo();
};

// Shared by both: relative tolerance of the engine's "approximately".
bool Approximately(float a, float b);
