// The real terrain manager over the real pools and tiles of "TerrainCache.prefab": a window
// reported cell by cell as the ground mesh does, panned across a small hand-drawn map, with the
// tiles, pieces and decorations it takes from the pools and gives back; and the manager's own
// piece factories.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "support/terrain_tile_fixture.h"
#include "worldmap/terrain_manager.h"
#include "worldmap/terrain_patch.h"

namespace {

using engine::GameObject;

class TerrainManagerPoolsTest : public terraintest::TerrainTileFixture {
 protected:
  ~TerrainManagerPoolsTest() override { TerrainManager::WaterEffectRates = savedRates; }

  // Resources loaded, a 10 x 10 ground map current, and a manager whose pools come from the
  // sample template through the asset front door, as in a world scene.
  TerrainManager* StartManager() {
    Load();
    TerrainMapData::SetCurrentMapData(
        std::make_shared<TerrainMapData>(10, 10, std::vector<std::uint32_t>(100, Ground())));
    auto* go = GameObject::Create("TerrainManager");
    go->SetActive(false);
    manager = go->AddComponent<TerrainManager>();
    tileRoot = GameObject::Create("autoGridRoot");
    decoRoot = GameObject::Create("decoRoot");
    manager->autoGridRoot = tileRoot;
    manager->decoRoot = decoRoot;
    go->SetActive(true);
    pools = dynamic_cast<TerrainCacheManager*>(manager->cacheManager());
    return manager;
  }

  // One pass over the window of columns [x0, x0 + 4) and rows [0, 4), cells inside the map only.
  void Pass(std::int32_t x0) {
    for (std::int32_t z = 0; z < 4; ++z)
      for (std::int32_t x = x0; x < x0 + 4 && x < 10; ++x) manager->UpdateGridXZ(x, z);
    manager->Refresh();
  }

  // The shown tiles by cell name "x_z".
  std::map<std::string, TerrainAutoGrid*> Shown() const {
    std::map<std::string, TerrainAutoGrid*> shown;
    manager->autoGrids.ForEach([&](std::int32_t, TerrainTileBase* t) {
      shown[std::to_string(t->gridX) + "_" + std::to_string(t->gridZ)] = static_cast<TerrainAutoGrid*>(t);
    });
    return shown;
  }
  std::size_t TileObjects() const { return tileRoot->transform()->childCount(); }
  static std::size_t Pooled(const std::map<std::uint32_t, TerrainCacheManager::Pool>& pools) {
    std::size_t n = 0;
    for (const auto& [code, list] : pools) n += list.size();
    return n;
  }

  // A decoration of id over a w x h footprint rooted at (x, z).
  static void PutDeco(std::int32_t x, std::int32_t z, std::uint32_t id, std::int32_t w, std::int32_t h) {
    for (std::int32_t dz = 0; dz < h; ++dz)
      for (std::int32_t dx = 0; dx < w; ++dx) {
        TerrainMapData::SetDecorateType(x + dx, z + dz, DecorateType::eDeco);
        TerrainMapData::SetDecorateState(x + dx, z + dz,
                                         dx == 0 && dz == 0 ? DecorateState::eRoot : DecorateState::eOffset);
        if (dx == 0 && dz == 0) TerrainMapData::SetDecorateID(x, z, id);
        else
          TerrainMapData::SetDecorateOffsetXZ(x + dx, z + dz, static_cast<std::uint32_t>(dx),
                                              static_cast<std::uint32_t>(dz));
      }
  }

  std::array<float, 2> savedRates = TerrainManager::WaterEffectRates;
  TerrainManager* manager = nullptr;
  TerrainCacheManager* pools = nullptr;
  GameObject* decoRoot = nullptr;
};

TEST_F(TerrainManagerPoolsTest, APanTakesTilesFromThePoolsAndGivesThemBack) {
  AddDecoBundle("terraindeco_01_p", {"rock_22"});  // id 36, 2 x 2
  StartManager();
  ASSERT_NE(pools, nullptr) << "the sample template carries the pools";
  EXPECT_EQ(pools->terrainManager.get(), manager);
  EXPECT_EQ(pools->autoGridRoot.get(), tileRoot);
  TerrainManager::WaterEffectRates = {1, 1};  // every water centre gets its effect

  // Row 2: a plateau, a cliff edge (side variant 1) with its high patch, a water basin, and at
  // x = 6 a high slope; a 2 x 2 rock at (4, 0).
  SetCell(2, 2, Cell(TerrainType::eHigh, 15));
  SetCell(3, 2, Cell(TerrainType::eHigh, 1, 0, 0, false, false, 1));
  SetCell(4, 2, Cell(TerrainType::eLow, 15, 0, 0, false, true));
  SetCell(6, 2, Cell(TerrainType::eSlope, 3, 0, 1, true));
  PutDeco(4, 0, 36, 2, 2);

  Pass(0);  // columns 0-3
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  TerrainAutoGrid* plateau = shown.at("2_2");
  TerrainAutoGrid* cliff = shown.at("3_2");
  EXPECT_EQ(plateau->gameObject()->name(), "2_2__eHigh_0");
  ASSERT_TRUE(plateau->gridObject) << "built through the manager's factories";
  EXPECT_EQ(plateau->gridObject->GetComponent<engine::Renderer>()->sharedMaterial(),
            terrain->TerrainThemes[0]->fullGridMat);
  EXPECT_FLOAT_EQ(plateau->transform()->localPosition().y, 0.62f);
  EXPECT_EQ(cliff->gameObject()->name(), "3_2__eHigh_1");
  ASSERT_TRUE(cliff->highPatch);
  EXPECT_EQ(cliff->sideIndex, 1u);
  EXPECT_EQ(TileObjects(), 2u);
  EXPECT_TRUE(manager->decoList.empty());

  Pass(1);  // columns 1-4: both kept untouched, the basin and the rock come in
  shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.at("2_2"), plateau);
  EXPECT_EQ(shown.at("3_2"), cliff);
  TerrainAutoGrid* basin = shown.at("4_2");
  ASSERT_TRUE(basin->waterObject && basin->waterEffect);
  EXPECT_FLOAT_EQ(basin->waterObject->transform()->localPosition().y, 0.31f);
  ASSERT_EQ(manager->decoList.size(), 1u);
  TerrainDecoBase* rock = manager->decoList[0].get();
  EXPECT_EQ(rock->gridX, 4);
  EXPECT_EQ(rock->transform()->parent(), decoRoot->transform());
  EXPECT_FLOAT_EQ(rock->transform()->localPosition().x, 5);  // the footprint's centre
  EXPECT_EQ(TileObjects(), 3u);

  Pass(3);  // columns 3-6: the plateau leaves, the slope comes (a new tile: the plateau's is
            // returned only when the pass closes)
  shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.at("4_2"), basin);
  EXPECT_EQ(shown.at("6_2")->gameObject()->name(), "6_2__eSlope_3");
  EXPECT_EQ(TileObjects(), 4u);
  EXPECT_EQ(pools->autoGridCache.size(), 1u);
  EXPECT_FALSE(plateau->gameObject()->activeSelf());
  EXPECT_EQ(pools->fullGridCache.size(), 1u) << "the plateau's quad";
  EXPECT_EQ(manager->decoList.size(), 1u);
  EXPECT_EQ(manager->decoList[0].get(), rock);

  Pass(7);  // columns 7-9: nothing; everything goes back
  EXPECT_TRUE(manager->autoGrids.empty());
  EXPECT_TRUE(manager->decoList.empty());
  EXPECT_EQ(pools->autoGridCache.size(), 4u);
  EXPECT_EQ(pools->fullGridCache.size(), 2u) << "plateau and basin quads";
  EXPECT_EQ(pools->waterCache.size(), 1u);
  EXPECT_EQ(pools->waterEffectCache.size(), 1u);
  EXPECT_EQ(pools->highLowGridCache.at(1u | (1u << 4)).size(), 1u);
  EXPECT_EQ(pools->highlowPatchCache.at(1).size(), 1u);
  EXPECT_EQ(pools->slopeGridCache.at(3).size(), 1u);
  EXPECT_EQ(pools->decoCache.size(), 1u);
  EXPECT_FALSE(rock->gameObject()->activeSelf());

  // Back to columns 1-4: every tile, piece and the rock come from the pools; nothing is made.
  Pass(1);
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_EQ(TileObjects(), 4u);
  EXPECT_EQ(pools->autoGridCache.size(), 1u);
  EXPECT_EQ(pools->fullGridCache.size() + pools->waterCache.size() + pools->waterEffectCache.size(), 0u);
  EXPECT_EQ(Pooled(pools->highLowGridCache) + Pooled(pools->highlowPatchCache), 0u);
  EXPECT_EQ(Pooled(pools->slopeGridCache), 1u) << "the slope is off screen";
  EXPECT_TRUE(pools->decoCache.empty());
  ASSERT_EQ(manager->decoList.size(), 1u);
  EXPECT_EQ(manager->decoList[0].get(), rock) << "the pooled rock of that id";
  EXPECT_TRUE(manager->autoGrids_2.empty() && manager->decoList_2.empty() && manager->grid2Decos.empty());

  // Clear returns the three; the next pass takes them back from the pool.
  manager->Clear();
  EXPECT_EQ(pools->autoGridCache.size(), 4u);
  Pass(1);
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_EQ(TileObjects(), 4u);
  EXPECT_EQ(manager->decoList[0].get(), rock);
}

TEST_F(TerrainManagerPoolsTest, TheFactoriesBuildQuadsAndCopyTheThemesVariants) {
  StartManager();
  const TerrainTheme& theme = *terrain->TerrainThemes[1];

  // A plateau quad: the unit square with the cell's UVs and the theme's ground material.
  GameObject* quad = manager->CreateHighLowGridMesh(0, theme, 3, 4, 0);
  ASSERT_NE(quad, nullptr);
  const auto& mesh = quad->GetComponent<engine::MeshFilter>()->sharedMesh;
  ASSERT_EQ(mesh->vertices().size(), 4u);
  EXPECT_EQ(mesh->vertices()[0], (engine::Vector3{-0.5f, 0, -0.5f}));
  EXPECT_EQ(mesh->vertices()[3], (engine::Vector3{0.5f, 0, 0.5f}));
  EXPECT_EQ(mesh->triangles().size(), 6u);
  EXPECT_EQ(mesh->uv(), (std::vector<engine::Vector2>{{3, 4}, {4, 4}, {3, 5}, {4, 5}}));
  EXPECT_EQ(quad->GetComponent<engine::Renderer>()->sharedMaterial(), theme.fullGridMat);

  // A water quad: the stage's water material and the default UVs.
  GameObject* water = manager->CreateWaterGrid();
  ASSERT_NE(water, nullptr);
  const auto& waterMesh = water->GetComponent<engine::MeshFilter>()->sharedMesh;
  EXPECT_EQ(waterMesh->vertices().size(), 4u);
  EXPECT_EQ(waterMesh->uv(),
            std::vector<engine::Vector2>(TerrainUtils::DefaultUVs.begin(), TerrainUtils::DefaultUVs.end()));
  EXPECT_EQ(water->GetComponent<engine::Renderer>()->sharedMaterial(), terrain->WaterMaterial);

  // Cliff edges: a fresh copy of variant [code][side]; none for a variant that was not loaded.
  GameObject* edge = manager->CreateHighLowGridMesh(3, theme, 0, 0, 4);
  ASSERT_NE(edge, nullptr);
  const GameObject* variant = theme.highLowPrefabMap->at(3)[4].get();
  EXPECT_NE(edge, variant);
  EXPECT_EQ(edge->name().substr(0, variant->name().size()), variant->name());
  EXPECT_EQ(manager->CreateHighLowGridMesh(1, theme, 0, 0, 4), nullptr) << "code 1 has two variants";

  // Slopes: codes 3 and 12 take their second mesh about half of the time, others never.
  std::set<std::string> seen3, seen5;
  for (int i = 0; i < 40; ++i) {
    GameObject* s = manager->CreateSlopeGrid(3, theme);
    GameObject* t = manager->CreateSlopeGrid(5, theme);
    ASSERT_TRUE(s && t);
    seen3.insert(s->name().substr(0, s->name().find("(Clone)")));
    seen5.insert(t->name().substr(0, t->name().find("(Clone)")));
  }
  EXPECT_EQ(seen3, (std::set<std::string>{"s3", "s30"}));
  EXPECT_EQ(seen5, (std::set<std::string>{"s5"}));
  EXPECT_EQ(manager->CreateSlopeGrid(6, theme), nullptr) << "no mesh loaded for code 6";

  // The default water effect is a copy of the stage's template; none without one.
  GameObject* effect = manager->CreateWaterEffectObject();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->name().rfind("effect_lowItem_1", 0), 0u) << effect->name();
  terrain->WaterEffect = nullptr;
  EXPECT_EQ(manager->CreateWaterEffectObject(), nullptr);
}

}  // namespace
