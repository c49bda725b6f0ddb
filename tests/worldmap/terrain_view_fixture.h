#pragma once
// A terrain view on a real script state: the map camera looking down the diagonal (+x, +z) at
// 45 degrees from 10 units up, the view object with its ground and grid mesh children, a module
// "Terrain" whose "IsIntersect" counts its calls and answers from the global table `blocked`,
// and a recording stand-in for the terrain manager. The current map is all ground.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/lua_behaviour_fixture.h"
#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "worldmap/my_terrain.h"
#include "worldmap/my_terrain_lua.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"
#include "worldmap/terrain_manager_lua.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace testsupport {

inline constexpr const char* kTerrainModule = R"(
local M = {}
asked, blocked, answer = 0, {}, nil
function M.IsIntersect(self, x, z)
  asked = asked + 1
  if answer ~= nil then return answer end
  return blocked[x .. ',' .. z] == true
end
return M
)";

// What the ground mesh reports, and the build rule of the real manager.
class RecordingCellPass : public TerrainCellPass {
 public:
  void UpdateGridXZ(std::int32_t x, std::int32_t z) override { cells.emplace_back(x, z); }
  void Refresh() override { ++refreshes; }
  bool IsGridXZCanBuild(std::int32_t x, std::int32_t z) override {
    return static_cast<std::uint32_t>(TerrainMapData::GetBlockType(x, z)) < 2;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> cells;
  int refreshes = 0;
};

class TerrainViewFixture : public LuaBehaviourFixture {
 protected:
  static constexpr std::uint32_t kGround = 1u << 5;

  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{&RegisterMyTerrain}; });
    Scripts({{"Terrain", kTerrainModule}});
  }
  void TearDown() override {
    LuaManager::SetExportList(nullptr);
    TerrainMapData::ResetForTests();
    TerrainUtils::MapRowSize = TerrainUtils::MapColSize = 1200;
    MyTerrain::_GTFIX = 12;
    MyTerrain::_GBFIX = -12;
    MyTerrain::_GLFIX = 12;
    MyTerrain::_GRFIX = -12;
    LuaBehaviourFixture::TearDown();
  }

  // A current map of side x side cells, all with this word.
  static std::shared_ptr<TerrainMapData> UseMap(std::int32_t side, std::uint32_t word = kGround) {
    auto map = std::make_shared<TerrainMapData>(
        side, side,
        std::vector<std::uint32_t>(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), word));
    TerrainMapData::SetCurrentMapData(map);
    return map;
  }

  // The camera at (x, 10, z) looking along the ground diagonal, tilted down 45 degrees.
  engine::Camera* MakeCamera(float x, float z, engine::Vector3 euler = {45, 45, 0}) {
    auto* go = engine::GameObject::Create("map camera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->set_aspect(1);
    go->transform()->set_position({x, 10, z});
    go->transform()->set_eulerAngles(euler);
    camera = cam;
    return cam;
  }

  // The view with its two meshes; the camera must exist. Not initiated.
  MyTerrain* MakeView() {
    auto* go = engine::GameObject::Create("terrain");
    go->SetActive(false);
    auto* t = go->AddComponent<MyTerrain>();
    t->lua = "Terrain";
    ground = AddMesh<TerrainGroundMesh>("ground", go);
    grid = AddMesh<TerrainGridMesh>("grid", go);
    gridMaterial = std::make_shared<engine::Material>(nullptr);
    grid->GetComponent<engine::MeshRenderer>()->set_sharedMaterial(gridMaterial);
    t->groundMesh = ground;
    t->gridMesh = grid;
    t->mapCamera = camera;
    t->manager = &pass;
    go->SetActive(true);
    view = t;
    return t;
  }

  // A started view over a map of mapSize cells (kingdom 0), window 40 and offsets 20.
  MyTerrain* StartView(std::int32_t mapSize, float camX, float camZ, std::int32_t window = 40) {
    UseMap(mapSize);
    MakeCamera(camX, camZ);
    MyTerrain* t = MakeView();
    t->Initiate(mapSize, 0, 0, 10, window, 0.5f);
    return t;
  }

  // Runs a chunk with the view as the global `view`; its results.
  std::vector<engine::lua::LuaValue> RunWithView(const std::string& text) {
    auto* state = LuaManager::Instance().GetMainState();
    state->SetGlobal("view", engine::lua::ObjectValue(view));
    auto r = state->DoString(text, "test");
    EXPECT_TRUE(r.has_value()) << text;
    return r ? *r : std::vector<engine::lua::LuaValue>{};
  }

  float GridAlpha() const { return gridMaterial->GetColor("_Color").a; }

  engine::Camera* camera = nullptr;
  MyTerrain* view = nullptr;
  TerrainGroundMesh* ground = nullptr;
  TerrainGridMesh* grid = nullptr;
  std::shared_ptr<engine::Material> gridMaterial;
  RecordingCellPass pass;

 private:
  template <class T>
  static T* AddMesh(const char* name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>();
    return go->AddComponent<T>();
  }
};

}  // namespace testsupport
