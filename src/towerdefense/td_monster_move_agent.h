#pragma once
// A tower-defence monster's mover: the component of the mover template that carries the
// navigation-mesh agent and reports the monster's progress to the wave scripts. The spawner places
// and configures it; the scripts start it, read where it is and how far it has left to go; the
// pools stop it when it comes back. While its object is enabled it steps in the force list of the
// update hub, once a frame while the map view stays still.
//
//   TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(3.5f, 360, 0.4f, 1, 1);
//   m->StartMove();                      // walks to the spawner's exit point
//   ... m->LeftDistance()                // 10000 while the path is still being planned
#include <array>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/mono_behaviour.h"

class TDMonsterMoveAgent : public engine::MonoBehaviour {
 public:
  static constexpr int kCornerCapacity = 30;
  // What LeftDistance reads while no complete path is known.
  static constexpr float kUnknownDistance = 10000;

  std::string typeName() const override { return "TDMonsterMoveAgent"; }

  engine::Ref<engine::NavMeshAgent> _agent;  // authored on the template, or added by the spawner
  int _cornerLength = 0;
  std::array<engine::Vector3, kCornerCapacity> _corners{};  // refilled in place on every step
  bool _moving = false;
  float _moveSpeed = 0;
  float _rotateSpeed = 0;  // degrees per second
  float _leftDistance = 1000;
  float _movedDistance = 0;
  engine::Vector3 _destination;
  float X = 0, Y = 0, Z = 0;  // world position at the last step

  // Walking switches the agent's speeds on (a standing mover keeps them, and brakes softly).
  void set_Moving(bool moving);
  bool Moving() const { return _moving; }
  // Both ignore a value approximately equal to the stored one; a standing mover only stores it.
  void set_MoveSpeed(float speed);
  void set_RotateSpeed(float speed);
  void set_Radius(float radius);
  void set_Priority(int priority);
  void set_Destination(engine::Vector3 destination) { _destination = destination; }

  float LeftDistance() const { return _leftDistance; }
  float MovedDistance() const { return _movedDistance; }

  // Walks to the destination.
  void StartMove();
  // Whether the target's world position lies closer than `range` (false for no target).
  bool IsInTransRange(engine::Transform* target, float range) const;
  // Stops and unregisters (or enables and registers) without touching the object's activation.
  void SetActive(bool active);
  // Stops, drops the path and forgets both speeds (the pools' reset).
  void Clear();

  // The hub's per-frame step.
  void Step();
  int cornerLength() const { return _cornerLength; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Register();
  void Unregister();
};
