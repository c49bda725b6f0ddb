// The sample tower-defence content as the content builder makes it: the level set reads, every
// decoration of both levels names a registered template, and each road template has navigation
// data baked for the normal and the boss agent type, catalogued under the baked asset's name.
#include <gtest/gtest.h>

#include <fstream>

#include "content/content_builder.h"
#include "platform/nav/nav_mesh_data.h"
#include "support/bundle_manager_fixture.h"
#include "towerdefense/td_map_data.h"
#include "towerdefense/td_res_manager.h"

namespace {

class TDSampleContent : public bundletest::BundleManagerTest {
 protected:
  TDSampleContent() {
    TDDecorateFullMap::Reset();
    for (const char* name : {"td_common_p", "td_decos_p", "td_levels_p", "td_roads_p"}) {
      content::BuiltBundle built = content::BuildBundleFolder(
          name, std::filesystem::path(TORVIK_SOURCE_DIR) / "content/bundles" / name);
      std::ofstream(LocalFile(name), std::ios::binary) << built.bytes;
      catalogue->InternalAddAB(bundletest::Record(name, built.assets));
      assets[name] = built.assets;
    }
    UseCatalogue();
  }
  ~TDSampleContent() override { TDDecorateFullMap::Reset(); }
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
      enters += info->IsEnter();
      exits += !info->IsEnter() && info->IsExit();
      if (!info->IsRoad()) continue;
      ++roads;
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
  EXPECT_EQ(roads, 2);
  EXPECT_EQ(TDDecorateFullMap::GetData("Level1")->MapSizeX(), 12);
}

}  // namespace
