/*
 * Places crowd figures: a random point of the chosen area is snapped to the navigation mesh,
 * written to the figure, and only then is its object activated. Missing agents and bad area
 * indices throw before the figure is touched. InZombiesSimulator is found through a static
 * reference that Awake sets and OnDestroy clears, and it also feeds navigation data to its
 * surface; Velmar_ZombieSimlator is called on the instance.
 */
#include "movement/zombie_simulators.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/application.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(InZombiesSimulator, "InZombiesSimulator", engine::MonoBehaviour,
                     .Field("BornAreas", &InZombiesSimulator::BornAreas)
                         .Field("NavData", &InZombiesSimulator::NavDataAsset)
                         .Field("Surface", &InZombiesSimulator::Surface));
ENGINE_REGISTER_TYPE(Velmar_ZombieSimlator, "Velmar_ZombieSimlator", engine::MonoBehaviour,
                     .Field("ZombieAreas", &Velmar_ZombieSimlator::ZombieAreas)
                         .Field("WarriorArea", &Velmar_ZombieSimlator::WarriorArea)
                         .Field("WarriorDestAreas", &Velmar_ZombieSimlator::WarriorDestAreas));

namespace {

engine::Ref<engine::GameObject>& marker() {
  static engine::Ref<engine::GameObject> ob;
  return ob;
}

engine::Ref<InZombiesSimulator>& instance() {
  static engine::Ref<InZombiesSimulator> simulator;
  return simulator;
}

template <class T>
T& AreaAt(const std::vector<engine::Ref<T>>& areas, int index, const char* what) {
  // An empty slot is refused like a bad index: with two filled areas, 0 and 1 pass while -1 and 2
  // throw.
  if (index < 0 || index >= static_cast<int>(areas.size()) || !areas[index])
    throw std::out_of_range(std::string(what) + ": no area " + std::to_string(index));
  return *areas[index];
}

}  // namespace

engine::Vector3 SnapToNavMesh(engine::Vector3 p, const engine::Ref<engine::NavMeshAgent>& agent) {
  engine::NavMeshHit hit;
  // Without an agent the search uses agent type 0.
  int type = agent ? agent->agentTypeID() : 0;
  if (engine::NavMeshWorld::Instance().SamplePosition(p, 20, 3, type, &hit)) return hit.position;
  return p;
}

InZombiesSimulator* InZombiesSimulator::_instance() { return instance().get(); }

void InZombiesSimulator::Awake() {
  instance() = this;
  // Data set in code wins over the asset. This must precede ReplaceData, which hands the result to
  // the surface.
  if (!NavData && NavDataAsset) NavData = engine::NavMeshData::FromAsset(NavDataAsset.get());
  if (Surface) Surface->ReplaceData(NavData);
}

void InZombiesSimulator::OnDestroy() {
  ClearSurface();
  // If another simulator's Awake has already taken the reference, destroying this one must not
  // clear it.
  if (instance() == this) instance() = nullptr;
}

void InZombiesSimulator::ClearSurface() {
  if (Surface) Surface->RemoveData();
}

void InZombiesSimulator::StartAgent(InZombieAgent* agent, int index) {
  InZombiesSimulator* self = _instance();
  if (!self) throw std::runtime_error("InZombiesSimulator.StartAgent: no simulator in the scene");
  if (!agent) throw std::runtime_error("InZombiesSimulator.StartAgent: no agent");
  engine::Vector3 p =
      SnapToNavMesh(AreaAt(self->BornAreas, index, "InZombiesSimulator").Random(), agent->Agent);
  agent->SetPosition(p.x, p.y, p.z);
  // Activated after the move, so the figure comes alive at its new place and not at the old one.
  agent->gameObject()->SetActive(true);
}

void Velmar_ZombieSimlator::StartAgent_Zombie(Velmar_ZombieAgent* agent, int index) {
  if (!agent) throw std::runtime_error("Velmar_ZombieSimlator.StartAgent_Zombie: no agent");
  engine::Vector3 p =
      SnapToNavMesh(AreaAt(ZombieAreas, index, "Velmar_ZombieSimlator").Random(), agent->Agent);
  agent->SetPosition(p.x, p.y, p.z);
  agent->gameObject()->SetActive(true);
}

void Velmar_ZombieSimlator::StartAgent_Warrior(Velmar_ZombieAgent* agent, int index) {
  if (!agent) throw std::runtime_error("Velmar_ZombieSimlator.StartAgent_Warrior: no agent");
  if (!WarriorArea) throw std::out_of_range("Velmar_ZombieSimlator: no warrior area");
  // The index chooses the destination, since warriors share one start area. Looking it up first
  // means a bad index throws before the warrior is moved or activated.
  Velmar_ZombieRandomArea& dest = AreaAt(WarriorDestAreas, index, "Velmar_ZombieSimlator");
  engine::Vector3 p = SnapToNavMesh(WarriorArea->Random(), agent->Agent);
  agent->SetPosition(p.x, p.y, p.z);
  agent->gameObject()->SetActive(true);
  // Unlike the start point, the destination is passed on without snapping.
  engine::Vector3 d = dest.Random();
  agent->SetDestination(d.x, d.y, d.z);
}

std::vector<float> InZombiesSimulator::GetTransformForwardHitInCamera(engine::Transform* trans,
                                                                      engine::Camera* cam, float maxLength) {
  if (!trans) throw std::runtime_error("InZombiesSimulator.GetTransformForwardHitInCamera: no transform");
  // One marker is shared by all calls and created again if the reference has become empty.
  if (!marker()) marker() = engine::GameObject::Create("OB");
  engine::Vector3 f = trans->forward();
  // From (1, 0, 2) facing (0, 0, 1) with maxLength 10 the end point is (1, 0, 12); no ray is cast.
  engine::Vector3 e = trans->position() + f * maxLength;
  marker()->transform()->set_position(e);
  engine::Vector3 angles = trans->eulerAngles();
  // A null camera gives screen point 0, 0.
  engine::Vector3 screen = cam ? cam->WorldToScreenPoint(e) : engine::Vector3{};
  // On a screen 1920 wide, x = 2000 becomes 1920 and x = -50 becomes 0.
  float sx = std::clamp(screen.x, 0.0f, static_cast<float>(engine::Screen::width()));
  float sy = std::clamp(screen.y, 0.0f, static_cast<float>(engine::Screen::height()));
  // Scripts read these by position, so the order is part of the contract; the leading -1 is the
  // same in every result.
  return {-1, f.x, f.y, f.z, angles.x, angles.y, angles.z, maxLength, e.x, e.y, e.z, sx, sy};
}
