#pragma once
// A tower-defence level for monster tests: the mover and visual templates in a real bundle the
// bundle loader serves, the pools' component, a baked road for the normal and the boss agent types
// on their surfaces, two start areas and an exit handed to the spawner, and the update hub told
// that a camera shows the level.
#include <memory>
#include <string>
#include <vector>

#include "movement/mesh_frame_player_manager.h"
#include "movement/update_manager.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world.h"
#include "support/bundle_manager_fixture.h"
#include "support/nav_fixture.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_map_area.h"
#include "towerdefense/td_monster_move_agent.h"
#include "towerdefense/td_monster_spawner.h"

namespace tdtest {

using engine::Vector3;

// Odd ids: the spawner samples with the type id as area mask, so bit 0 (walkable) is in both.
constexpr int kNormalType = 1;
constexpr int kBossType = 3;

constexpr const char* kMoverTemplate = R"({"objects": [{"id": 1, "name": "TD_MoveAgent", "active": false,
    "components": [{"id": 2, "type": "NavMeshAgent", "fields": {"radius": 0.3, "height": 1}},
                   {"type": "TDMonsterMoveAgent", "fields": {"_agent": {"local": 2}}}]}]})";
constexpr const char* kVATemplate =
    R"({"objects": [{"name": "monster_va", "children": [{"name": "body"}]}]})";
constexpr const char* kPlayerTemplate = R"({"objects": [{"name": "monster_player",
    "components": [{"type": "MeshFilter"}, {"type": "MeshFramePlayer", "fields": {"_modelName": "monster"}}]}]})";

// The road: two strips along x (z 0..4 and 16..20) joined at their far end (x 18..24), so a
// monster from either start walks about 27 units with two turns.
inline engine::NavBuildSource Road() {
  engine::NavBuildSource road;
  road.AddQuad({0, 0, 0}, {24, 0, 4});
  road.AddQuad({0, 0, 16}, {24, 0, 20});
  road.AddQuad({18, 0, 4}, {24, 0, 16});
  return road;
}

class MonsterTest : public bundletest::BundleManagerTest {
 protected:
  MonsterTest() {
    const std::vector<std::string> assets = {"assets/td/td_moveagent.prefab", "assets/td/monster_va.prefab",
                                             "assets/td/monster_player.prefab"};
    testsupport::BundleBuilder bundle("td_monsters_p");
    bundle.Add(assets[0], kMoverTemplate).Add(assets[1], kVATemplate).Add(assets[2], kPlayerTemplate);
    WriteLocal(bundle);
    catalogue->InternalAddAB(bundletest::Record("td_monsters_p", assets));
    UseCatalogue();
    driver.Step();
    MarchSimulator::UpdateManager::SetServices({.hasMainCamera = [] { return true; }});
    engine::GameObject::Create("MeshFramePlayerManager")->AddComponent<MeshFramePlayerManager>();
    pools = engine::GameObject::Create("TDCache")->AddComponent<TDCacheManager>();
    normalSurface = PlaceRoad(kNormalType, 0.3f);
    bossSurface = PlaceRoad(kBossType, 0.5f);
    starts = {Area("enter_1", {2, 0, 2}), Area("enter_2", {2, 0, 18})};
    exitArea = Area("exit", {21, 0, 10});
    TDMonsterSpawner::Instance().Init({starts[0], starts[1]}, exitArea->transform()->position(),
                                      {kNormalType, kBossType});
  }
  ~MonsterTest() override {
    TDMonsterSpawner::ResetForTests();
    TDCacheManager::ResetServices();
    MarchSimulator::UpdateManager::ResetServices();
  }

  engine::NavMeshSurface* PlaceRoad(int typeId, float radius) {
    auto* surface =
        engine::GameObject::Create("road_" + std::to_string(typeId))->AddComponent<engine::NavMeshSurface>();
    surface->agentTypeID = typeId;
    engine::NavBuildSettings settings = testsupport::SmallAgent(typeId, radius);
    settings.cellSize = 0.2f;
    EXPECT_TRUE(surface->ReplaceData(testsupport::BakeOrDie(Road(), settings)));
    return surface;
  }

  static TDMapArea* Area(const std::string& name, Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->set_position(at);
    return go->AddComponent<TDMapArea>();
  }

  static TDMonsterSpawner& spawner() { return TDMonsterSpawner::Instance(); }

  // A normal monster from the first start area with a plain visual.
  static TDMonsterMoveAgent* Dressed(int startIndex = 1, int monsterType = 1) {
    TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(4, 720, 0.3f, monsterType, startIndex);
    TDMonsterSpawner::AddVAPlay(m->gameObject(), "monster_va.prefab", 1);
    return m;
  }

  TDCacheManager* pools = nullptr;
  engine::NavMeshSurface* normalSurface = nullptr;
  engine::NavMeshSurface* bossSurface = nullptr;
  std::vector<TDMapArea*> starts;
  TDMapArea* exitArea = nullptr;
};

}  // namespace tdtest
