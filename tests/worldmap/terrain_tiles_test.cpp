// Cell tiles over real content: heights and pieces per cell kind, water per stage, slopes, the
// name string, map faults skipped, and decorations placed and faded.
#include <gtest/gtest.h>

#include "platform/ui/color_setter.h"
#include "support/terrain_tile_fixture.h"
#include "worldmap/terrain_auto_grid.h"
#include "worldmap/terrain_deco.h"
#include "worldmap/terrain_patch.h"

namespace {

// The tile tests write the word of a map cell, build its tile, read the pieces and give the tile
// back. Later builds in the same test therefore run on pooled tiles, and anything left over from
// the cell before would show.
class TerrainTilesTest : public terraintest::TerrainTileFixture {};

// Cuts the suffix that copying a template adds to its name, so a piece can be compared with the
// name in the bundle.
std::string Base(const engine::Ref<engine::GameObject>& piece) {
  std::string name = piece ? piece->name() : "";
  const auto clone = name.find("(Clone)");
  return clone == std::string::npos ? name : name.substr(0, clone);
}

TEST_F(TerrainTilesTest, HeightsAndPiecesPerCellKind) {
  Start();
  // Codes 15 and 0 both become a full tile with code 0 in its name, raised to 0.62 for high ground
  // and lowered to -0.62 for low. A high edge tile sits at 0 and carries its patch, while a low
  // one stays at -0.62 with a ground patch and a floor. Two names are listed where either plain
  // mesh may be chosen; side 4 allows just one.
  struct Case {
    std::uint32_t word;
    float tileY;
    const char* name;
    bool highPatch, groundPatch, lowPatch;
    std::vector<std::string> mainPiece;  // what the main piece may be
  } cases[] = {
      {Cell(TerrainType::eHigh, 15), 0.62f, "1_1__eHigh_0", false, false, false, {"fullGrid", "full grid"}},
      {Cell(TerrainType::eHigh, 0), 0.62f, "1_1__eHigh_0", false, false, false, {"fullGrid", "full grid"}},
      {Cell(TerrainType::eLow, 15), -0.62f, "1_1__eLow_0", false, false, false, {"fullGrid", "full grid"}},
      {Cell(TerrainType::eHigh, 1), 0, "1_1__eHigh_1", true, false, false, {"r01", "r001"}},
      {Cell(TerrainType::eLow, 6), -0.62f, "1_1__eLow_6", false, true, true, {"r06", "r006"}},
      {Cell(TerrainType::eHigh, 3, 0, 0, false, false, 4),
       0,
       "1_1__eHigh_3",
       true,
       false,
       false,
       {"r03_3_1"}},
  };
  for (const Case& c : cases) {
    SetCell(1, 1, c.word);
    TerrainAutoGrid* tile = Build(1, 1);
    EXPECT_EQ(tile->gameObject()->name(), c.name);
    EXPECT_FLOAT_EQ(tile->transform()->localPosition().y, c.tileY) << c.name;
    // Cell 1 covers 1 to 2, so its centre is at 1.5.
    EXPECT_FLOAT_EQ(tile->transform()->localPosition().x, 1.5f);
    EXPECT_EQ(tile->transform()->parent(), tileRoot->transform());
    const std::string main = Base(tile->gridObject);
    EXPECT_NE(std::find(c.mainPiece.begin(), c.mainPiece.end(), main), c.mainPiece.end())
        << c.name << ": " << main;
    EXPECT_EQ(tile->gridObject->transform()->parent(), tile->transform());
    EXPECT_EQ(static_cast<bool>(tile->highPatch), c.highPatch) << c.name;
    EXPECT_EQ(static_cast<bool>(tile->groundPatch), c.groundPatch) << c.name;
    EXPECT_EQ(static_cast<bool>(tile->lowPatch), c.lowPatch) << c.name;
    const auto* renderer = tile->gridObject->GetComponent<engine::Renderer>();
    // The shown code picks the material: 0 takes the ground material, any other code the edge
    // material.
    EXPECT_EQ(renderer->sharedMaterial(), tile->showData != 0 ? terrain->TerrainThemes[0]->highLowMat
                                                              : terrain->TerrainThemes[0]->fullGridMat);
    // World height, not local: the patch must lie level with the full high tiles next to it.
    if (c.highPatch) EXPECT_FLOAT_EQ(tile->highPatch->transform()->position().y, 0.62f);
    pools->RecycleAutoGrid(tile);
  }
}

TEST_F(TerrainTilesTest, TheBasinFloorTakesTheCellUVsEvenFromThePool) {
  Start();
  SetCell(2, 3, Cell(TerrainType::eLow, 5));
  TerrainAutoGrid* tile = Build(2, 3);
  ASSERT_TRUE(tile->lowPatch);
  const auto uv = tile->lowPatch->GetComponent<engine::MeshFilter>()->sharedMesh->uv();
  // The corners of cell (2, 3) in the order near left, near right, far left, far right, each in
  // whole cell units.
  EXPECT_EQ(uv, (std::vector<engine::Vector2>{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
  // Kept to prove below that the second tile gets this same object back.
  engine::GameObject* floor = tile->lowPatch.get();
  pools->RecycleAutoGrid(tile);
  SetCell(6, 1, Cell(TerrainType::eLow, 5));
  tile = Build(6, 1);
  EXPECT_EQ(tile->lowPatch.get(), floor);
  // The far corner of cell (6, 1) is (7, 2). A floor taken from the pool without new UVs would
  // still show (3, 4).
  EXPECT_EQ(floor->GetComponent<engine::MeshFilter>()->sharedMesh->uv()[3], (engine::Vector2{7, 2}));
}

TEST_F(TerrainTilesTest, WaterPerStageAndNoEffectInStageThree) {
  Start();
  SetCell(1, 1, Cell(TerrainType::eLow, 0, 0, 0, false, true));
  TerrainAutoGrid* tile = Build(1, 1);
  ASSERT_TRUE(tile->waterObject);
  EXPECT_FLOAT_EQ(tile->waterObject->transform()->localPosition().y, 0.31f);
  EXPECT_EQ(tile->waterObject->GetComponent<engine::Renderer>()->sharedMaterial()->name(), "mat_lowItem_1");
  ASSERT_TRUE(tile->waterEffect);
  EXPECT_EQ(tile->waterEffect->transform()->parent(), tile->waterObject->transform());
  pools->RecycleAutoGrid(tile);
  EXPECT_EQ(pools->waterCache.size(), 1u);
  // The effect hangs under the water object but goes back to a pool of its own.
  EXPECT_EQ(pools->waterEffectCache.size(), 1u);

  // The call stores stage 3 before it throws, which is how the test gets there.
  EXPECT_THROW(terrain->SwitchWorldStage(3), std::out_of_range);
  tile = Build(1, 1);
  ASSERT_TRUE(tile->waterObject);
  EXPECT_FLOAT_EQ(tile->waterObject->transform()->localPosition().y, 0.31f);
  // An effect is waiting in the pool at this point, so it is the stage that keeps it away, not a
  // lack of objects.
  EXPECT_FALSE(tile->waterEffect);
  EXPECT_EQ(stub->effects, 1);
}

TEST_F(TerrainTilesTest, SlopesTurnByDirectionAndKeepTheirOwnCode) {
  Start();
  // Each direction step turns the mesh by -90 degrees, so direction 3 gives -270. The high flag
  // puts the tile at 0 and its absence at -0.62. Code 3 needs no edge patch, whereas code 12 takes
  // patch 12 on the high side and ground patch 5 on the low side.
  struct Case {
    std::uint32_t autoData, dir;
    bool high;
    float y, turn;
    bool highPatch, groundPatch, lowPatch;
    std::uint32_t patchCode;
  } cases[] = {
      {3, 1, true, 0, -90, false, false, false, 0},
      {3, 0, false, -0.62f, 0, false, false, true, 0},
      {12, 2, true, 0, -180, true, false, false, 12},
      {12, 3, false, -0.62f, -270, false, true, true, 5},
  };
  for (const Case& c : cases) {
    SetCell(4, 4, Cell(TerrainType::eSlope, c.autoData, 0, c.dir, c.high));
    TerrainAutoGrid* tile = Build(4, 4);
    EXPECT_EQ(tile->gameObject()->name(), "4_4__eSlope_" + std::to_string(c.autoData));
    EXPECT_EQ(tile->showData, c.autoData);
    EXPECT_FLOAT_EQ(tile->transform()->localPosition().y, c.y);
    const engine::Quaternion expected = engine::Quaternion::Euler({0, c.turn, 0});
    // The dot product is squared because a quaternion and its negative are the same rotation;
    // either sign gives 1.
    EXPECT_NEAR(engine::Quaternion::Dot(tile->gridObject->transform()->localRotation(), expected) *
                    engine::Quaternion::Dot(tile->gridObject->transform()->localRotation(), expected),
                1, 1e-5);
    EXPECT_EQ(static_cast<bool>(tile->highPatch), c.highPatch);
    EXPECT_EQ(static_cast<bool>(tile->groundPatch), c.groundPatch);
    EXPECT_EQ(static_cast<bool>(tile->lowPatch), c.lowPatch);
    if (c.highPatch) EXPECT_EQ(tile->highPatch->showData, c.patchCode);
    if (c.groundPatch) EXPECT_EQ(tile->groundPatch->showData, c.patchCode);
    pools->RecycleAutoGrid(tile);
    EXPECT_EQ(pools->slopeGridCache[c.autoData].size(), 1u);
    // Forgets the pooled mesh, so the next case with the same code cannot pass with the turn left
    // by this one.
    pools->slopeGridCache.clear();
  }
}

TEST_F(TerrainTilesTest, AThemeOrVariantWithoutContentSkipsThePieceWithALogLine) {
  Start();
  // There are three themes, 0 to 2, so theme 3 has no content.
  SetCell(1, 1, Cell(TerrainType::eHigh, 1, 3));
  TerrainAutoGrid* tile = Build(1, 1);
  EXPECT_FALSE(tile->gridObject);
  // A missing theme takes the patch away too, whereas a missing variant below costs only the main
  // piece.
  EXPECT_FALSE(tile->highPatch);
  EXPECT_EQ(tile->gameObject()->name(), "1_1__eHigh_1");
  EXPECT_TRUE(log.contains("no theme 3"));
  // A tile without pieces must go back to the pool like any other.
  pools->RecycleAutoGrid(tile);

  SetCell(1, 1, Cell(TerrainType::eHigh, 1, 0, 0, false, false, 7));  // code 1 has only two variants
  tile = Build(1, 1);
  EXPECT_FALSE(tile->gridObject);
  EXPECT_TRUE(log.contains("no edge mesh for code 1 side 7"));
  EXPECT_TRUE(tile->highPatch);  // the patch still covers the high corner
}

TEST_F(TerrainTilesTest, DecorationsArePlacedAtTheirFootprintCentreAndFadeInSixSteps) {
  AddDecoBundle("terraindeco_01_p", {"rock_23"});
  Start();
  TerrainDeco* deco = pools->CreateDeco(2, 3, 36);
  EXPECT_EQ(deco->gameObject()->name(), "rock_23");
  EXPECT_EQ(deco->transform()->parent(), stub->decoRoot->transform());
  // The footprint of rock_23 is 2 by 3. From cell (2, 3) its centre is 2 + 2 / 2 = 3 and 3 + 3 / 2
  // = 4.5.
  EXPECT_EQ(deco->transform()->localPosition(), (engine::Vector3{3, 0, 4.5f}));
  // Row by row over a map 8 cells wide: 2 + 3 * 8 = 26.
  EXPECT_EQ(deco->gridIndex, 2 + 3 * 8);
  ASSERT_EQ(deco->transform()->childCount(), 1);
  ASSERT_TRUE(deco->colorSetter);
  // Counts the calls that return false. The one that ends the fade is not counted, hence the + 1
  // below. Five steps of 0.2 leave a tiny float remainder above 0, so a sixth is needed.
  int steps = 0;
  while (!deco->UpdateAlpha(0.2f) && steps < 10) ++steps;
  EXPECT_EQ(steps + 1, 6);
  EXPECT_EQ(deco->alpha, 0);
  // The tint keeps the last step's remainder: a change below its equality threshold is no change.
  EXPECT_NEAR(deco->colorSetter->color().a, 0, 1e-6);
  deco->SetSelected(true);
  deco->SetHoverd(true);
  // A selected decoration ignores hovering.
  EXPECT_FALSE(deco->isHoverd);
  // Shown again: opaque.
  deco->Recycle();
  EXPECT_FALSE(deco->gameObject()->activeSelf());
  EXPECT_EQ(pools->CreateDeco(5, 5, 36), deco);
  // Taking it from the pool must undo the fade, or the decoration would come back invisible.
  EXPECT_EQ(deco->alpha, 1);
  EXPECT_EQ(deco->colorSetter->color().a, 1);
  // An id without a record throws; the caller gets no null decoration.
  EXPECT_THROW(pools->CreateDeco(1, 1, 99), std::out_of_range);
}

}  // namespace
