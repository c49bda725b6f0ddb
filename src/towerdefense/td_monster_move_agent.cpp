/*
 * Walks a monster over the navigation mesh and measures its progress. The setters store speeds,
 * set_Moving copies them to the agent or zeroes it, and StartMove then hands over the destination.
 * The update hub calls Step, which refreshes position, distance walked and distance left, so
 * readers get the values of the last step. Enabling the component registers Step and disabling
 * removes it; SetActive does both by hand.
 */
#include "towerdefense/td_monster_move_agent.h"

#include "core/callbacks.h"
#include "movement/update_manager.h"
#include "movement/zombie_agents.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(TDMonsterMoveAgent, "TDMonsterMoveAgent", engine::MonoBehaviour,
                     .Field("_agent", &TDMonsterMoveAgent::_agent));

namespace {

// A walking mover turns and speeds up at once; a standing one brakes gently.
constexpr float kWalkingAcceleration = 10000;
constexpr float kStandingAcceleration = 10;

}  // namespace

void TDMonsterMoveAgent::Awake() {
  if (!_agent) _agent = GetComponent<engine::NavMeshAgent>();
}

void TDMonsterMoveAgent::OnEnable() { Register(); }
void TDMonsterMoveAgent::OnDisable() { Unregister(); }

void TDMonsterMoveAgent::Register() {
  MarchSimulator::UpdateManager::Instance()->RegistForceUpdate(
      TorvikHot::Callback<>::Bind(this, &TDMonsterMoveAgent::Step));
}

void TDMonsterMoveAgent::Unregister() {
  // No handle is kept from registration, so the same object and method are bound again to name the
  // entry to remove.
  MarchSimulator::UpdateManager::Instance()->UnRegistForceUpdate(
      TorvikHot::Callback<>::Bind(this, &TDMonsterMoveAgent::Step));
}

void TDMonsterMoveAgent::set_Moving(bool moving) {
  _moving = moving;
  if (engine::NavMeshAgent* a = _agent.get()) {
    a->speed = moving ? _moveSpeed : 0;
    a->angularSpeed = moving ? _rotateSpeed : 0;
    a->acceleration = moving ? kWalkingAcceleration : kStandingAcceleration;
  }
}

void TDMonsterMoveAgent::set_MoveSpeed(float speed) {
  if (Approximately(speed, _moveSpeed)) return;
  _moveSpeed = speed;
  // A standing agent must keep speed 0, so the new value waits in the field until set_Moving(true)
  // copies it.
  if (_moving && _agent) _agent->speed = speed;
}

void TDMonsterMoveAgent::set_RotateSpeed(float speed) {
  if (Approximately(speed, _rotateSpeed)) return;
  _rotateSpeed = speed;
  if (_moving && _agent) _agent->angularSpeed = speed;
}

void TDMonsterMoveAgent::set_Radius(float radius) {
  if (_agent) _agent->radius = radius;
}

void TDMonsterMoveAgent::set_Priority(int priority) {
  if (_agent) _agent->avoidancePriority = priority;
}

void TDMonsterMoveAgent::StartMove() {
  // Speeds go on first, because a standing agent has speed 0 and would not walk to its
  // destination.
  set_Moving(true);
  if (_agent) _agent->SetDestination(_destination);
}

bool TDMonsterMoveAgent::IsInTransRange(engine::Transform* target, float range) const {
  if (target == nullptr) return false;
  // Compares squares to avoid a root; the edge is outside: an offset of (3, 0, 4) with range 5
  // gives 25 < 25, false.
  return (target->position() - transform()->position()).sqrMagnitude() < range * range;
}

void TDMonsterMoveAgent::SetActive(bool active) {
  if (active) {
    if (_agent) _agent->set_enabled(true);
    Register();
  } else {
    if (_agent) _agent->set_enabled(false);
    Clear();
    Unregister();
  }
}

void TDMonsterMoveAgent::Clear() {
  set_Moving(false);
  if (_agent && _agent->isOnNavMesh()) _agent->ResetPath();
  // Zeroed after stopping, so a reused mover stays put until it gets new speeds.
  _moveSpeed = 0;
  _rotateSpeed = 0;
}

void TDMonsterMoveAgent::Step() {
  // One call per frame: the speed times the frame, walking or not (stopping keeps the speed).
  _movedDistance += _moveSpeed * static_cast<float>(engine::Time::deltaTime());
  const engine::Vector3 p = transform()->position();
  X = p.x, Y = p.y, Z = p.z;
  engine::NavMeshAgent* a = _agent.get();
  if (a == nullptr || a->pathPending() || a->pathStatus() != engine::NavMeshPathStatus::PathComplete) {
    _leftDistance = kUnknownDistance;
    return;
  }
  _cornerLength = a->GetCornersNonAlloc(_corners.data(), kCornerCapacity);
  // Fewer than two corners form no segment to add up, so the agent's own figure is used.
  if (_cornerLength < 2) {
    _leftDistance = a->remainingDistance();
    return;
  }
  float sum = 0;
  // Adds the straight pieces between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7.
  for (int i = 1; i < _cornerLength; ++i) sum += engine::Vector3::Distance(_corners[i - 1], _corners[i]);
  _leftDistance = sum;
}
