// The demo scene "TowerDefenceDemo": the sample level "Level1" built by name from the bundles the
// road brought in (td_common_p, td_decos_p, td_levels_p, td_roads_p); its decorations by kind,
// its path lines and start positions; a wave of monsters walking to the exit (td_monsters_demo);
// then the level cleared, with the pools and the object count.
#include <cstdio>
#include <map>
#include <string>

#include "assets/bundle_manager.h"
#include "demo/demo_scenes.h"
#include "demo/td_monsters_demo.h"
#include "platform/core/format.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_runtime.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_monster_spawner.h"
#include "towerdefense/td_path_line.h"
#include "towerdefense/td_res_manager.h"
#include "towerdefense/td_terrain_manager.h"

namespace demo {

namespace {

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Kind(const TDDecoInfo& info) {
  if (info.IsEnter()) return "start area";
  if (info.IsExit()) return "exit";
  if (info.IsTowerPlace()) return "tower place";
  if (info.IsRoad()) return "road";
  return "decoration";
}

TDTerrainManager* MakeBuilder() {
  engine::GameObject::Create("TDResManager")->AddComponent<TDResManager>();
  auto* normal = engine::GameObject::Create("NormalSurface")->AddComponent<engine::NavMeshSurface>();
  normal->agentTypeID = 1;
  auto* boss = engine::GameObject::Create("BossSurface")->AddComponent<engine::NavMeshSurface>();
  boss->agentTypeID = 3;
  // The level's main camera: the update hub steps the movers (their LeftDistance) only while a
  // main camera shows the map.
  engine::GameObject* camera = engine::GameObject::Create("TDCamera");
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>();
  camera->transform()->set_position({0, 14, 0});
  auto* builder = engine::GameObject::Create("TDTerrainManager")->AddComponent<TDTerrainManager>();
  builder->cameraTransform = camera->transform();
  builder->_normalSurface = normal;
  builder->_bossSurface = boss;
  builder->decoRoot = engine::GameObject::Create("TDDecos");
  builder->pathContainer = engine::GameObject::Create("TDPaths")->transform();
  builder->terrainPrefab =
      BundleManager::Instance().GetAsset<engine::JsonAsset>("td_terrain.prefab", engine::AssetKind::Prefab);
  return builder;
}

}  // namespace

bool RunTowerDefenceDemo(const SceneStage& stage) {
  TDTerrainManager* builder = MakeBuilder();
  stage.Step();  // the builder's start: the camera height
  try {
    builder->LoadMapData("Level1");
  } catch (const std::exception& e) {
    stage.Print(std::string("TowerDefenceDemo: the level did not build: ") + e.what());
    return false;
  }
  std::map<std::string, int> kinds;
  for (const auto& deco : builder->decoList)
    if (deco && deco->info) ++kinds[Kind(*deco->info)];
  std::string counts;
  for (const auto& [kind, n] : kinds)
    counts += (counts.empty() ? "" : ", ") + engine::Format("{0} {1}", n, kind);
  stage.Print(engine::Format("TowerDefenceDemo: Level1 {0} x {1}, {2} decorations: {3}",
                             TDTerrainManager::MapWidth(), TDTerrainManager::MapHeight(),
                             builder->decoList.size(), counts));
  for (const auto& line : builder->GetPathList())
    stage.Print(engine::Format("TowerDefenceDemo: path line {0} from ({1}, {2}), {3} drawn points",
                               line->index, Fixed(line->startPoint1.x), Fixed(line->startPoint1.z),
                               line->lineRender->positionCount()));
  const std::vector<float> starts = TDMonsterSpawner::StartPosesForLua();
  for (std::size_t i = 0; i + 2 < starts.size(); i += 3)
    stage.Print(engine::Format("TowerDefenceDemo: start area {0} at ({1}, {2})", starts[i],
                               Fixed(starts[i + 1]), Fixed(starts[i + 2])));

  auto* wave = engine::GameObject::Create("TDWave")->AddComponent<TDMonsterWave>();
  wave->Begin(builder->GetEndArea(), [&stage](const std::string& line) { stage.Print(line); });
  for (int frame = 0; !wave->done() && frame < 60 * 45; ++frame) stage.Step(1, 1.0 / 60);
  const bool arrived = wave->allArrived();

  builder->Clear();
  stage.Step();
  PrintTDMonsterPools([&stage](const std::string& line) { stage.Print(line); });
  return arrived;
}

}  // namespace demo
