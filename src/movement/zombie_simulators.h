#pragma once
// The simulators of the two nav-mesh crowd scenes: they place figures at random points of their
// areas, snapped to the navigation mesh (mask 3, within 20, on the placed agent's mesh), and the
// instance scene's simulator owns the navigation data of its surface while it lives.
// Main thread only.
#include <memory>
#include <vector>

#include "movement/zombie_agents.h"
#include "movement/zombie_random_area.h"
#include "platform/assets/asset.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/camera.h"

class InZombiesSimulator : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<InZombieRandomArea>> BornAreas;
  std::shared_ptr<const engine::NavMeshData> NavData;  // set in code, or read from NavDataAsset
  std::shared_ptr<engine::TextAsset> NavDataAsset;
  engine::Ref<engine::NavMeshSurface> Surface;

  // The simulator alive now, or null (cleared when it is destroyed).
  static InZombiesSimulator* _instance();
  // Throws std::runtime_error without a simulator and std::out_of_range for an index outside the
  // born areas: both reach the calling script as its error.
  static void StartAgent(InZombieAgent* agent, int index);
  // 13 values: -1, trans's forward (3), its Euler angles (3), maxLength, the end point
  // trans.position + forward x maxLength (3), and that point on cam's screen (clamped to the
  // screen); the marker object "OB" (made on first need) is moved to the end point.
  static std::vector<float> GetTransformForwardHitInCamera(engine::Transform* trans, engine::Camera* cam,
                                                           float maxLength);
  void ClearSurface();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class Velmar_ZombieSimlator : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<Velmar_ZombieRandomArea>> ZombieAreas;
  engine::Ref<Velmar_ZombieRandomArea> WarriorArea;
  std::vector<engine::Ref<Velmar_ZombieRandomArea>> WarriorDestAreas;

  // Throw std::out_of_range for an index outside the areas.
  void StartAgent_Zombie(Velmar_ZombieAgent* agent, int index);
  void StartAgent_Warrior(Velmar_ZombieAgent* agent, int index);
};

// The mesh point nearest to p (mask 3, within 20) on the agent type's mesh; p itself when none.
engine::Vector3 SnapToNavMesh(engine::Vector3 p, const engine::Ref<engine::NavMeshAgent>& agent);
