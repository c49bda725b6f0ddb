// Edge patches: the geometry per corner code, the high patch built once, the ground patch's layers.
#include "worldmap/terrain_patch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/terrain_tile_fixture.h"
#include "worldmap/terrain_patch_mesh_data.h"

namespace {

using engine::Vector3;

TEST(TerrainPatchMeshData, ExactArraysOfCodes0136) {
  struct Case {
    std::uint32_t code;
    std::vector<Vector3> vertices;
    std::vector<int> indices, counts;
  };
  const float s = 0.5f - 0.4f;
  const Case cases[] = {
      {0, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}}, {0, 2, 1, 1, 2, 3}, {6}},
      {1, {{0.5f, 0, 0.5f}, {0.5f, 0, 0}, {0, 0, 0.5f}}, {0, 1, 2}, {3}},
      {3, {{-0.5f, 0, s}, {0.5f, 0, s}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}}, {0, 2, 1, 1, 2, 3}, {6}},
      {6,
       {{-0.5f, 0, 0},
        {0, 0, 0},
        {-0.5f, 0, 0.5f},
        {0, 0, 0.5f},  // quarter at (-x, +z)
        {0, 0, -0.5f},
        {0.5f, 0, -0.5f},
        {0, 0, 0},
        {0.5f, 0, 0},  // quarter at (+x, -z)
        {0, 0, 0},
        {0, 0, -0.5f},
        {-0.5f, 0, 0},  // triangle towards (-x, -z)
        {0, 0, 0},
        {0, 0, 0.5f},
        {0.5f, 0, 0}},  // triangle towards (+x, +z)
       {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       {6, 6, 3, 3}},
  };
  for (const Case& c : cases) {
    auto d = TerrainPatchMeshData::CreateHightPatch(c.code);
    EXPECT_EQ(d->vertexArray, c.vertices) << c.code;
    EXPECT_EQ(d->indexArray, c.indices) << c.code;
    EXPECT_EQ(d->indexCountArray, c.counts) << c.code;
    EXPECT_EQ(d->normalArray, std::vector<Vector3>(c.vertices.size(), Vector3{0, 1, 0}));
    EXPECT_EQ(d->colorList.size(), c.vertices.size());
  }
  EXPECT_EQ(s, 0.099999994f);
  EXPECT_TRUE(TerrainPatchMeshData::CreateHightPatch(15)->vertexArray.empty());
  EXPECT_TRUE(TerrainPatchMeshData::CreateHightPatch(40)->indexArray.empty());
}

TEST(TerrainPatchMeshData, EveryCodeCoversItsCornersFacingUp) {
  // Covered area per code: a corner is half the cell's quarter-diagonal triangle, a side a 0.4 strip.
  const float area[15] = {1,      0.125f, 0.125f, 0.4f,  0.125f, 0.4f,  0.75f, 0.75f,
                          0.125f, 0.75f,  0.4f,   0.75f, 0.4f,   0.75f, 0.75f};
  for (std::uint32_t code = 0; code < 15; ++code) {
    auto d = TerrainPatchMeshData::CreateHightPatch(code);
    float sum = 0;
    for (std::size_t t = 0; t + 2 < d->indexArray.size(); t += 3) {
      const Vector3 a = d->vertexArray[d->indexArray[t]], b = d->vertexArray[d->indexArray[t + 1]],
                    c = d->vertexArray[d->indexArray[t + 2]];
      // Clockwise seen from above: the face normal cross(b - a, c - a) points up.
      const float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
      EXPECT_GT(ny, 0) << "code " << code << " triangle " << t / 3;
      sum += ny / 2;
    }
    EXPECT_NEAR(sum, area[code], 1e-6) << code;
  }
}

class TerrainPatchTest : public terraintest::TerrainTileFixture {};

TEST_F(TerrainPatchTest, AHighPatchIsBuiltOnceAndReusedUnderAnotherThemeWithoutDestroyingMaterials) {
  Start();
  SetCell(1, 1, Cell(TerrainType::eHigh, 1, 0));
  TerrainAutoGrid* tile = Build(1, 1);
  TerrainPatch_HighLow* patch = tile->highPatch.get();
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(patch->gameObject()->name(), "patch_showData : 1");
  EXPECT_EQ(patch->mesh->vertices(), TerrainResManager::Instance()->GetPatch_High(1)->vertexArray);
  EXPECT_EQ(patch->meshFilter->sharedMesh, patch->mesh);
  EXPECT_FLOAT_EQ(patch->transform()->localPosition().y, 0.62f);
  std::shared_ptr<engine::Material> theme0 = terrain->TerrainThemes[0]->fullGridMat;
  EXPECT_EQ(patch->meshRender->sharedMaterial(), theme0);

  // Recycled, then taken by a tile of the same code under the second theme.
  pools->RecycleAutoGrid(tile);
  SetCell(2, 1, Cell(TerrainType::eHigh, 1, 1));
  TerrainAutoGrid* next = Build(2, 1);
  EXPECT_EQ(next->highPatch.get(), patch);
  EXPECT_EQ(patch->meshRender->sharedMaterial(), terrain->TerrainThemes[1]->fullGridMat);
  EXPECT_TRUE(theme0->alive());
  // Built for code 1 once: a second CreatePatch changes nothing, whatever the tile's code.
  const auto before = patch->mesh->vertices();
  next->showData = 5;
  patch->CreatePatch();
  EXPECT_EQ(patch->mesh->vertices(), before);
  EXPECT_EQ(patch->showData, 1u);
}

TEST_F(TerrainPatchTest, GroundPatchLayersFollowTheBlendAtEachPiecesFirstVertex) {
  Start(300, 300);
  // Cells whose first-vertex blend (code 12: the strip from the cell's (-x, -z) corner) is 0, in
  // between, and -1.
  struct Found {
    std::int32_t x = -1, z = -1;
    float alpha = 0;
  } zero, half, full;
  for (std::int32_t z = 0; z < 300; ++z)
    for (std::int32_t x = 0; x < 300; ++x) {
      const float a = TerrainUtils::GetGroundAlpha(static_cast<float>(x), static_cast<float>(z));
      if (a == 0 && zero.x < 0) zero = {x, z, a};
      if (a < -0.3f && a > -0.7f && half.x < 0) half = {x, z, a};
      if (a == -1 && full.x < 0) full = {x, z, a};
    }
  ASSERT_GE(zero.x, 0);
  ASSERT_GE(half.x, 0);
  if (full.x < 0) GTEST_SKIP() << "no fully blended cell in this noise";
  struct Case {
    Found cell;
    bool layer0, layer1;
  } cases[] = {{zero, true, false}, {half, true, true}, {full, false, true}};
  for (const Case& c : cases) {
    SetCell(c.cell.x, c.cell.z, Cell(TerrainType::eLow, 12));
    TerrainAutoGrid* tile = Build(c.cell.x, c.cell.z);
    TerrainPatch_Ground* patch = tile->groundPatch.get();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->gameObject()->name(), "patch_showData : 12");
    EXPECT_EQ(patch->meshFilter_0->gameObject()->activeSelf(), c.layer0) << c.cell.alpha;
    EXPECT_EQ(patch->meshFilter_1->gameObject()->activeSelf(), c.layer1) << c.cell.alpha;
    EXPECT_EQ(patch->indexList_0.size(), c.layer0 ? 6u : 0u);
    EXPECT_EQ(patch->indexList_1.size(), c.layer1 ? 6u : 0u);
    const float a = std::min(1.0f, std::fabs(c.cell.alpha) * 1.5f);
    engine::Mesh& shown = c.layer0 ? *patch->mesh_0 : *patch->mesh_1;
    ASSERT_EQ(shown.colors().size(), 4u);
    EXPECT_FLOAT_EQ(shown.colors()[3].a, a);
    // The patch lies at ground level above the basin tile.
    EXPECT_FLOAT_EQ(patch->transform()->position().y, 0);
    pools->RecycleAutoGrid(tile);
  }
}

}  // namespace
