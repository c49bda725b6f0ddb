// The terrain resources over real bundles: decoration ids in the authored name order, footprints,
// mesh variants by code, themes, water per stage and the stage textures.
#include "worldmap/terrain_res_manager.h"

#include <gtest/gtest.h>

#include "support/terrain_res_fixture.h"

namespace {

using terraintest::TerrainResFixture;

// Reads through a null material or an unset texture without dereferencing either, so a missing
// piece shows up as a failed name comparison and not as a crash.
std::string TextureName(const std::shared_ptr<engine::Material>& m, const std::string& property) {
  auto t = m ? m->GetTexture(property) : nullptr;
  return t ? t->name() : "";
}

class TerrainResManagerTest : public TerrainResFixture {};

TEST_F(TerrainResManagerTest, DecorationIdsFollowTheCultureOrderOfANameCopy) {
  // Bundle 03 starts at id 86. Its assets are authored as b_1, a_11, yet a_11 gets 86, because ids
  // are given out after sorting the names.
  AddDecoBundle("terraindeco_03_p", {"b_1", "a_11"});
  AddDecoBundle("terraindeco_10_p",
                {"tree12", "Tree_3", "tree_2", "tree_12", "tree_1001", "tree_1000", "tree"});
  TerrainResManager* res = Load();
  ASSERT_EQ(TerrainResManager::Instance(), res);

  EXPECT_EQ(res->GetDecoInfo(86).name, "a_11");
  EXPECT_EQ(res->GetDecoInfo(87).name, "b_1");
  // The loader's record keeps its authored order.
  ABPtr record = BundleManager::Instance().GetAB("terraindeco_03_p");
  ASSERT_TRUE(record);
  // Sorting the shared record in place would have put a_11 first here.
  EXPECT_NE(record->assets[0].find("b_1"), std::string_view::npos);

  // In plain byte order Tree_3 would come first and tree12 would come before tree_12. Here case
  // does not move Tree_3 away from tree_2, and the underscore sorts before digits. Digits compare
  // one by one, so tree_1000 stands before tree_12 and tree_12 before tree_2.
  struct Case {
    std::uint32_t id;
    const char* name;
    std::int32_t x, z;
  } cases[] = {
      {101, "tree", 1, 1},   {102, "tree_1000", 100, 0}, {103, "tree_1001", 10, 1}, {104, "tree_12", 1, 2},
      {105, "tree_2", 0, 2}, {106, "Tree_3", 0, 3},      {107, "tree12", 1, 1},
  };
  for (const Case& c : cases) {
    const TerrainDecoInfo& info = res->GetDecoInfo(c.id);
    EXPECT_EQ(info.name, c.name) << c.id;
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(info.xSize, c.x) << c.name;
    EXPECT_EQ(info.zSize, c.z) << c.name;
    EXPECT_EQ(info.theme, ThemeType::eGreen);
    EXPECT_EQ(info.decoType, DecorateType::eBlock);
    ASSERT_TRUE(info.prefab);
  }
  // Theme and type differ between the two bundles while being the same for all seven assets of
  // bundle 10.
  EXPECT_EQ(res->GetDecoInfo(86).theme, ThemeType::eDirt);
  EXPECT_EQ(res->GetDecoInfo(86).decoType, DecorateType::eDecoFree);
  // 88 is the first id after the two assets of bundle 03. Ids in the gap before the next bundle
  // throw, as 0 does; no blank record is returned.
  EXPECT_THROW(res->GetDecoInfo(88), std::out_of_range);
  EXPECT_THROW(res->GetDecoInfo(0), std::out_of_range);
}

TEST(TerrainDecoInfo, FootprintsFromTheLastNumber) {
  // The number after the last underscore is split by ten up to 1000 and by a hundred from 1001 on.
  // So 23 gives 2 and 3, 1000 gives 100 and 0, 1001 gives 10 and 1, and 99999 gives 999 and 99. A
  // single digit has 0 as its first side. Without an underscore or a number behind it the
  // footprint is 1 by 1.
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"rock_23", {2, 3}},    {"ruin_1212", {12, 12}}, {"tree_1000", {100, 0}},
      {"tree_1001", {10, 1}}, {"tree", {1, 1}},        {"bush_a", {1, 1}},
      {"bush_", {1, 1}},      {"a_b_7", {0, 7}},       {"big_99999", {999, 99}},
  };
  for (const auto& [name, size] : cases) EXPECT_EQ(TerrainDecoInfo::Footprint(name), size) << name;
}

TEST_F(TerrainResManagerTest, ARepeatedIdKeepsTheFirstRecordAndTheRestLoads) {
  std::vector<std::string> many;
  // The names run from stone_a0 to stone_z0 and on from stone_a1 to stone_j1, which makes 36
  // different ones.
  for (int i = 0; i < 36; ++i)
    many.push_back("stone_" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i / 26));
  AddDecoBundle("terraindeco_00_p", many);            // ids 1 ... 36: one too many
  AddDecoBundle("terraindeco_01_p", {"a_1", "b_1"});  // ids 36, 37
  TerrainResManager* res = Load();
  EXPECT_EQ(res->GetDecoInfo(36).decoType, DecorateType::eBlock);
  // The refused a_1 still uses up its place, so b_1 keeps 37 and does not move down.
  EXPECT_EQ(res->GetDecoInfo(37).name, "b_1");
  EXPECT_TRUE(log.contains("decoration id 36 of a_1.prefab is already taken"));
}

TEST_F(TerrainResManagerTest, CliffVariantsByCodeAndSlopesByTheirNumber) {
  TerrainResManager* res = Load();
  const HighLowPrefabMap& map = *res->highLowPrefabMap;
  // Codes 1 to 14 have edge meshes; tiles with code 0 or 15 use the full grid mesh.
  ASSERT_EQ(map.size(), 14u);
  auto names = [&](std::uint32_t code) {
    std::vector<std::string> out;
    for (const auto& v : map.at(code)) out.push_back(v ? v->name() : "");
    return out;
  };
  EXPECT_EQ(names(1), (std::vector<std::string>{"r01", "r001"}));
  EXPECT_EQ(names(14), (std::vector<std::string>{"r014", "r0014"}));
  // The position in this list is the side number stored in a cell, so the order matters. For code
  // 3 side 4 picks the fifth entry, r03_3_1. Codes without the extra shapes have just the first
  // two entries.
  EXPECT_EQ(names(10), (std::vector<std::string>{"r010", "r0010", "r010_2_1", "r010_2_2", "r010_3_1",
                                                 "r010_3_2", "r010_3_3", "r0010_2_1", "r0010_2_2",
                                                 "r0010_3_1", "r0010_3_2", "r0010_3_3"}));
  // The variants are inactive templates that the tiles copy.
  EXPECT_FALSE(map.at(3)[0]->activeInHierarchy());

  std::vector<std::uint32_t> codes;
  for (const auto& [code, mesh] : *res->slopePrefabMap) codes.push_back(code);
  // The codes come out in numeric order; sorted as text, 10 and 12 would stand before 3.
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{3, 5, 10, 12, 30, 120}));
  EXPECT_EQ(res->slopePrefabMap->at(30)->name(), "s30");

  ASSERT_EQ(res->TerrainThemes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const TerrainTheme& theme = *res->TerrainThemes[i];
    EXPECT_EQ(theme.name, "theme_" + std::to_string(i + 1));
    ASSERT_TRUE(theme.fullGridMat && theme.highLowMat);
    EXPECT_EQ(theme.fullGridMat->name(), "mat_ground_" + std::to_string(i + 1));
    EXPECT_EQ(theme.highLowMat->name(), "mat_highLow_" + std::to_string(i + 1));
    // The three themes share one set of meshes, compared here by pointer, and differ in their
    // materials.
    EXPECT_EQ(theme.highLowPrefabMap, res->highLowPrefabMap);
    EXPECT_EQ(theme.slopePrefabMap, res->slopePrefabMap);
  }
}

TEST_F(TerrainResManagerTest, MissingChildrenLeaveEmptyEntriesAndBadSlopeNamesAreSkipped) {
  std::vector<std::string> children = testsupport::HighLowChildNames();
  std::erase(children, "r001");
  // The payloads are replaced before Load, which builds the maps from them. The first payload is
  // the cliff template, the second the slope template.
  bundles["terrain_p"].payloads[0] = testsupport::MeshTemplateJson("mesh_highLow", children);
  bundles["terrain_p"].payloads[1] = testsupport::MeshTemplateJson("mesh_slope", {"s3", "sX", "", "s30"});
  TerrainResManager* res = Load();
  EXPECT_TRUE(res->highLowPrefabMap->at(1)[0]);
  // The missing child keeps its place as an empty entry. Closing the gap would shift the later
  // variants to other side numbers.
  EXPECT_FALSE(res->highLowPrefabMap->at(1)[1]);
  EXPECT_EQ(res->slopePrefabMap->size(), 2u);
  EXPECT_TRUE(log.contains("slope mesh without a code: sX"));
}

TEST_F(TerrainResManagerTest, StagesSwitchWaterAndStageTexturesOnlyWithTheStageBundle) {
  AddStageBundle(
      1, {"tex_deco_tree_1.png", "tex_deco_rock_1.png", "tex_terrain2_r_1.png", "tex_terrain2_g_1.png",
          "tex_terrain2_b_1.png", "tex_terrain1_r_1.png", "tex_terrain1_g_1.png", "tex_terrain1_b_1.png"});
  bundles["terrainstage_1_p"].frontDoor = false;  // arrives later
  TerrainResManager* res = Load();
  EXPECT_EQ(res->stageIndex, 0);
  // Stages count from 0 and asset names from 1, so stage 0 uses mat_lowItem_1.
  EXPECT_EQ(res->WaterMaterial->name(), "mat_lowItem_1");
  EXPECT_EQ(res->WaterEffect->name(), "effect_lowItem_1");
  ASSERT_EQ(res->decoMaterials.size(), 2u);
  ASSERT_EQ(res->groundMaterials.size(), 2u);
  EXPECT_EQ(res->groundMaterials[1]->name(), "mat_terrain_2");

  res->SwitchWorldStage(1);
  EXPECT_EQ(res->stageIndex, 1);
  EXPECT_EQ(res->WaterMaterial->name(), "mat_lowItem_2");
  EXPECT_EQ(res->WaterEffect->name(), "effect_lowItem_2");
  EXPECT_EQ(TextureName(res->decoMaterials[0], "_MainTex"), "");  // no stage bundle yet

  RegisterWithFrontDoor("terrainstage_1_p");
  // The stage is already 1, so just the texture step is repeated now that its bundle can be found.
  res->SwitchStageMaterial();
  EXPECT_EQ(TextureName(res->decoMaterials[0], "_MainTex"), "tex_deco_tree_1");
  EXPECT_EQ(TextureName(res->decoMaterials[1], "_MainTex"), "tex_deco_rock_1");
  // The r, g and b textures go to _MainTex, _GrassTex and _DetailTex in that order.
  EXPECT_EQ(TextureName(res->groundMaterials[1], "_MainTex"), "tex_terrain2_r_1");
  EXPECT_EQ(TextureName(res->groundMaterials[1], "_GrassTex"), "tex_terrain2_g_1");
  EXPECT_EQ(TextureName(res->groundMaterials[1], "_DetailTex"), "tex_terrain2_b_1");
  // The first two themes' ground materials, not the third.
  EXPECT_EQ(TextureName(res->TerrainThemes[0]->fullGridMat, "_MainTex"), "tex_terrain1_r_1");
  // Theme index 1 takes the terrain2 textures, by the same shift of one between index and asset
  // name.
  EXPECT_EQ(TextureName(res->TerrainThemes[1]->fullGridMat, "_GrassTex"), "tex_terrain2_g_1");
  EXPECT_FALSE(res->TerrainThemes[2]->fullGridMat->HasProperty("_MainTex"));
  // The materials are the shared ones: every user sees the change.
  EXPECT_EQ(res->decoMaterials[0],
            BundleManager::Instance().GetAsset("mat_deco_tree.mat", engine::AssetKind::Material));
}

TEST_F(TerrainResManagerTest, AStageOutsideTheArraysIsStoredThenRefused) {
  TerrainResManager* res = Load();
  // 2 is the last stage with its own water, mat_lowItem_3.
  res->SwitchWorldStage(2);
  EXPECT_EQ(res->WaterMaterial->name(), "mat_lowItem_3");
  EXPECT_THROW(res->SwitchWorldStage(3), std::out_of_range);
  // The index is written before the arrays are read. After the throw it holds the refused stage
  // while the water material is still that of stage 2, so callers that catch the error see the two
  // disagree.
  EXPECT_EQ(res->stageIndex, 3);
  EXPECT_EQ(res->WaterMaterial->name(), "mat_lowItem_3");
  EXPECT_THROW(res->SwitchWorldStage(-1), std::out_of_range);
  EXPECT_EQ(res->stageIndex, -1);
}

TEST_F(TerrainResManagerTest, GetAssetNameTakesTheLastPartAndThePostfix) {
  EXPECT_EQ(TerrainResManager::GetAssetName("Assets/HotRes/Deco/rock_23", ".prefab"), "rock_23.prefab");
  EXPECT_EQ(TerrainResManager::GetAssetName("rock_23.prefab", ""), "rock_23.prefab");
  // A path ending in a slash has an empty last part, which leaves the postfix alone.
  EXPECT_EQ(TerrainResManager::GetAssetName("a/b/", ".mat"), ".mat");
}

TEST_F(TerrainResManagerTest, InstanceIsClearedWithItsObject) {
  Load();
  engine::Object::DestroyImmediate(terrainObject);
  // The static pointer goes back to null with the object, so nobody is handed a destroyed manager.
  EXPECT_EQ(TerrainResManager::Instance(), nullptr);
}

}  // namespace
