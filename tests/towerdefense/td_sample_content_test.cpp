// The sample tower-defence content as the content builder makes it: the level set reads, every
// decoration of both levels names a registered template, each road template has navigation data
// baked for the normal and the boss agent type (catalogued under the baked asset's name), and both
// levels build with their roads on the two surfaces.
#include <gtest/gtest.h>

#include <fstream>

#include "content/content_builder.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world.h"
#include "support/bundle_manager_fixture.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_monster_spawner.h"
#include "towerdefense/td_path_line.h"
#include "towerdefense/td_res_manager.h"
#include "towerdefense/td_terrain_manager.h"

namespace {

class TDSampleContent : public bundletest::BundleManagerTest {
 protected:
  // Builds the four bundles from the source tree for each test, writes them where the bundle
  // manager looks for local files, and registers their records before the catalogue goes into use.
  // The level set is static, so it is dropped first; otherwise levels read by an earlier test
  // would be used.
  TDSampleContent() {
    TDDecorateFullMap::Reset();
    for (const char* name : {"td_common_p", "td_decos_p", "td_levels_p", "td_roads_p"}) {
      content::BuiltBundle built = content::BuildBundleFolder(
          name, std::filesystem::path(TORVIK_SOURCE_DIR) / "content/bundles" / name);
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the bundle can be opened. Binary mode keeps the bytes exact.
      std::ofstream(LocalFile(name), std::ios::binary) << built.bytes;
      catalogue->InternalAddAB(bundletest::Record(name, built.assets));
      assets[name] = built.assets;
    }
    UseCatalogue();
  }
  ~TDSampleContent() override {
    // Both resets clear state that outlives the fixture, so the next test in the process starts
    // without these levels and spawn areas.
    TDDecorateFullMap::Reset();
    TDMonsterSpawner::ResetForTests();
  }
  static bool OnRoad(engine::Vector3 p, int agentType) {
    engine::NavMeshHit hit;
    // A point counts as on the road if the mesh of that agent type lies within 0.2 of it. The mask
    // ~0u accepts every area type, so distance and agent type alone decide.
    return engine::NavMeshWorld::Instance().SamplePosition(p, 0.2f, ~0u, agentType, &hit);
  }
  std::map<std::string, std::vector<std::string>> assets;
};

TEST_F(TDSampleContent, LevelsNameRegisteredTemplatesAndRoadsCarryBakedData) {
  EXPECT_NE(std::find(assets["td_roads_p"].begin(), assets["td_roads_p"].end(), "Assets/road_level1_n.asset"),
            assets["td_roads_p"].end());
  auto* res = engine::GameObject::Create("TDResManager")->AddComponent<TDResManager>();
  ASSERT_NE(res->pathLinePrefab, nullptr);
  ASSERT_NE(res->mat_tdGround, nullptr);
  ASSERT_EQ(TDDecorateFullMap::Length(), 2);
  int roads = 0;
  for (int i = 0; i < TDDecorateFullMap::Length(); ++i) {
    const TDDecorateMapData& level = TDDecorateFullMap::GetData(i);
    int enters = 0, exits = 0;
    for (const TDDecorate& d : level._data) {
      const auto& info = res->GetDecoInfo(d.Name());  // throws for a name no template bears
      // The flags add up as 0 or 1. A template that is both entrance and exit counts as an
      // entrance only, the same choice the level builder makes.
      enters += info->IsEnter();
      exits += !info->IsEnter() && info->IsExit();
      if (!info->IsRoad()) continue;
      ++roads;
      // The suffix picks the bake and the number is the agent type it must carry: _n for 1, _b for
      // 3. Checking the type inside the data catches two bakes stored under each other's names.
      for (auto [suffix, type] : {std::pair{"_n.asset", 1}, std::pair{"_b.asset", 3}}) {
        auto asset = manager().GetAsset(info->name + suffix, engine::AssetKind::Object);
        std::string error;
        auto data = engine::NavMeshData::FromAsset(asset.get(), &error);
        ASSERT_NE(data, nullptr) << info->name << suffix << ": " << error;
        EXPECT_EQ(data->agentTypeId(), type);
      }
    }
    EXPECT_GE(enters, 1) << level.Name();
    EXPECT_EQ(exits, 1) << level.Name();
    EXPECT_FALSE(level._paths.empty()) << level.Name();
  }
  // The total is over both levels together, not for each level.
  EXPECT_EQ(roads, 2);
  EXPECT_EQ(TDDecorateFullMap::GetData("Level1")->MapSizeX(), 12);
}

TEST_F(TDSampleContent, BothLevelsBuildWithTheirRoadsOnBothSurfaces) {
  TDMonsterSpawner::ResetForTests();
  // The resource manager has to exist before a level is loaded, since the builder takes its
  // templates from it.
  engine::GameObject::Create("TDResManager")->AddComponent<TDResManager>();
  auto* normal = engine::GameObject::Create("normal")->AddComponent<engine::NavMeshSurface>();
  // These types must equal the ones in the baked data, 1 and 3, or the road queries below would
  // find no mesh for the agent.
  normal->agentTypeID = 1;
  auto* boss = engine::GameObject::Create("boss")->AddComponent<engine::NavMeshSurface>();
  boss->agentTypeID = 3;
  auto* builder = engine::GameObject::Create("TDTerrainManager")->AddComponent<TDTerrainManager>();
  builder->_normalSurface = normal;
  builder->_bossSurface = boss;
  builder->decoRoot = engine::GameObject::Create("decos");
  builder->pathContainer = engine::GameObject::Create("paths")->transform();
  builder->terrainPrefab =
      manager().GetAsset<engine::JsonAsset>("td_terrain.prefab", engine::AssetKind::Prefab);
  ASSERT_NE(builder->terrainPrefab, nullptr);

  builder->LoadMapData("Level1");
  EXPECT_EQ(builder->GetStartAreas().size(), 2u);
  EXPECT_EQ(builder->GetTowerTransforms().size(), 3u);
  ASSERT_NE(builder->GetEndArea(), nullptr);
  ASSERT_EQ(builder->pathList.size(), 2u);
  // The start points fix the order of the list as well as the positions: the lane at z = 1 comes
  // before the one at z = 7.
  EXPECT_EQ(builder->pathList[0]->startPoint1, engine::Vector3(1, 0, 1));
  EXPECT_EQ(builder->pathList[1]->startPoint1, engine::Vector3(1, 0, 7));
  EXPECT_TRUE(normal->placed());
  EXPECT_TRUE(boss->placed());
  // The same three points are asked of each agent type, so a surface that received no data, or the
  // other type's data, fails on the first two.
  for (int type : {1, 3}) {
    EXPECT_TRUE(OnRoad({1, 0, 1}, type)) << type;   // a start lane
    EXPECT_TRUE(OnRoad({11, 0, 4}, type)) << type;  // the exit
    EXPECT_FALSE(OnRoad({8, 0, 7}, type)) << type;  // grass
  }
  EXPECT_EQ(TDMonsterSpawner::Instance().agentIDs(), (std::vector<int>{1, 3}));

  // There is no Clear in between: loading a level has to remove the previous one by itself.
  builder->LoadMapData("Level2");
  EXPECT_EQ(builder->GetStartAreas().size(), 1u);
  EXPECT_TRUE(OnRoad({5, 0, 9}, 1));
  EXPECT_FALSE(OnRoad({1, 0, 1}, 1));  // the first level's lanes were replaced
  builder->Clear();
  EXPECT_TRUE(normal->placed());  // the surfaces keep their data until the next road
}

}  // namespace
