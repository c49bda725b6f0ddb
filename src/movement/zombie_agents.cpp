/*
 * Wraps a nav-mesh agent in two components that register CrowdStep with WanderUpdate while
 * enabled, so that each tick rewrites their position record. Calls meant for the agent are skipped
 * when Agent is null, yet destinations and speeds are still stored. InZombieAgent also gates its
 * registration by isActive and applies its speed only while moving; Velmar_ZombieAgent applies a
 * changed speed at once and can trade its agent for an obstacle.
 */
#include "movement/zombie_agents.h"

#include <algorithm>
#include <cmath>

#include "movement/wander_update.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(InZombieAgent, "InZombieAgent", engine::MonoBehaviour,
                     .Field("Agent", &InZombieAgent::Agent));
ENGINE_REGISTER_TYPE(Velmar_ZombieAgent, "Velmar_ZombieAgent", engine::MonoBehaviour,
                     .Field("Agent", &Velmar_ZombieAgent::Agent));

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8);
}

namespace {

void Refresh(engine::Transform* t, std::array<float, 4>& info) {
  engine::Vector3 w = t->position(), l = t->localPosition();
  info = {w.x, w.z, l.x, l.z};
}

}  // namespace

// ---- InZombieAgent ----

void InZombieAgent::Awake() {
  // An agent assigned beforehand wins; the lookup only fills an empty field.
  if (!Agent) Agent = GetComponent<engine::NavMeshAgent>();
}

void InZombieAgent::RefreshPosInfo() { Refresh(transform(), _posInfo); }

void InZombieAgent::Init(engine::GameObject* playerObject) {
  if (playerObject) {
    playerObject->transform()->SetParent(transform(), true);
    // Follows the parenting, which keeps the world rotation; zeroing the local one makes the
    // visual face as this object does.
    playerObject->transform()->set_localEulerAngles({0, 0, 0});
  }
  if (Agent) Agent->autoRepath = false;
  // Until this is set CrowdStep does nothing, so only SetPosition updates the record.
  _inited = true;
}

void InZombieAgent::SetActive(bool active) {
  // Stored first because EnablingStep tests it; while it is false, a later OnEnable does not
  // register the figure.
  isActive = active;
  if (active) EnablingStep();
  else DisablingStep();
}

void InZombieAgent::SetPosition(float x, float y, float z) {
  transform()->set_position({x, y, z});
  // Refreshed at once, so a script reading before the next tick sees the new place.
  RefreshPosInfo();
}

void InZombieAgent::SetDestination(float x, float y, float z) {
  if (Agent) Agent->SetDestination({x, y, z});
  DestXZ = {x, z};
}

void InZombieAgent::MoveDelta(float x, float y, float z) {
  if (Agent) Agent->Move({x, y, z});
}

void InZombieAgent::set_Radius(float radius) {
  if (Agent) Agent->radius = radius;
}

void InZombieAgent::set_Priority(int priority) {
  if (Agent) Agent->avoidancePriority = priority;
}

void InZombieAgent::set_MoveSpeed(float speed) {
  if (Approximately(speed, _moveSpeed)) return;
  _moveSpeed = speed;
  // A resting figure only remembers the speed; set_Moving(true) hands it to the agent.
  if (_moving && Agent) Agent->speed = speed;
}

void InZombieAgent::set_Moving(bool moving) {
  _moving = moving;
  // Stopping zeroes the agent's speed but keeps _moveSpeed and DestXZ, so moving again restores
  // the same speed.
  if (Agent) Agent->speed = moving ? _moveSpeed : 0;
}

void InZombieAgent::CrowdStep() {
  if (_inited) RefreshPosInfo();
}

void InZombieAgent::OnEnable() { EnablingStep(); }
void InZombieAgent::OnDisable() { DisablingStep(); }

void InZombieAgent::EnablingStep() {
  if (!isActive) return;
  if (Agent) Agent->set_enabled(true);
  WanderUpdate::RegistUpdate(TorvikHot::Callback<>::Bind(this, &InZombieAgent::CrowdStep));
}

void InZombieAgent::DisablingStep() {
  if (Agent) Agent->set_enabled(false);
  // Names the same object and method as the registration, and runs whatever isActive says.
  WanderUpdate::UnRegistUpdate(TorvikHot::Callback<>::Bind(this, &InZombieAgent::CrowdStep));
}

// ---- Velmar_ZombieAgent ----

void Velmar_ZombieAgent::Awake() {
  if (!Agent) Agent = GetComponent<engine::NavMeshAgent>();
  FindObstacle();
}

void Velmar_ZombieAgent::FindObstacle() { obstacle = GetComponent<engine::NavMeshObstacle>(); }

void Velmar_ZombieAgent::RefreshPosInfo() { Refresh(transform(), _posInfo); }

void Velmar_ZombieAgent::OnEnable() {
  WanderUpdate::RegistUpdate(TorvikHot::Callback<>::Bind(this, &Velmar_ZombieAgent::CrowdStep));
}

void Velmar_ZombieAgent::OnDisable() {
  WanderUpdate::UnRegistUpdate(TorvikHot::Callback<>::Bind(this, &Velmar_ZombieAgent::CrowdStep));
}

void Velmar_ZombieAgent::CrowdStep() { RefreshPosInfo(); }

void Velmar_ZombieAgent::Destroy() {
  // Leaves the tick list first, so no later tick calls into a destroyed component.
  WanderUpdate::UnRegistUpdate(TorvikHot::Callback<>::Bind(this, &Velmar_ZombieAgent::CrowdStep));
  engine::Object::Destroy(gameObject());
}

void Velmar_ZombieAgent::SetPosition(float x, float y, float z) {
  transform()->set_position({x, y, z});
  RefreshPosInfo();
}

void Velmar_ZombieAgent::SetDestination(float x, float y, float z) {
  if (Agent) Agent->SetDestination({x, y, z});
  DestXZ = {x, z};
}

void Velmar_ZombieAgent::MoveDelta(float x, float y, float z) {
  if (Agent) Agent->Move({x, y, z});
}

void Velmar_ZombieAgent::set_Radius(float radius) {
  if (Agent) Agent->radius = radius;
}

void Velmar_ZombieAgent::set_Priority(int priority) {
  if (Agent) Agent->avoidancePriority = priority;
}

void Velmar_ZombieAgent::set_MoveSpeed(float speed) {
  if (Approximately(speed, _moveSpeed)) return;
  _moveSpeed = speed;
  if (Agent) Agent->speed = speed;
}

float Velmar_ZombieAgent::IsInRange(engine::Transform* target, float range) const {
  if (!target) return -1;
  // Squares avoid a root: at distance 3 and range 5 the result is 9; at distance 5 it is -1, as
  // the test is strict.
  float d2 = (target->position() - transform()->position()).sqrMagnitude();
  return d2 < range * range ? d2 : -1;
}

void Velmar_ZombieAgent::StartMove() {
  if (Agent) Agent->set_enabled(true);
  if (obstacle) obstacle->set_enabled(false);
}

void Velmar_ZombieAgent::StopMove() {
  // The obstacle keeps its state here; SetAsObstacle is what turns it on.
  if (Agent) Agent->set_enabled(false);
}

void Velmar_ZombieAgent::SetAsObstacle() {
  // The agent goes off before the obstacle comes on, so the two are not enabled together.
  if (Agent) Agent->set_enabled(false);
  if (obstacle) obstacle->set_enabled(true);
}
