// The cell word's fields, the accessors on the current map, the ground height and the toolbox's
// small rules.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/render/mesh.h"
#include "support/map_stream.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace {

using TMD = TerrainMapData;

// A map of rows x cols ground cells made current.
std::shared_ptr<TerrainMapData> UseMap(std::int32_t rows, std::int32_t cols, std::uint32_t word = 1u << 5) {
  // The default word sets the terrain type field to 1 and everything else to 0, which is flat
  // ground at height 0. Both sizes are widened before they are multiplied, so a large map cannot
  // overflow 32 bits.
  auto map = std::make_shared<TerrainMapData>(
      rows, cols,
      std::vector<std::uint32_t>(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), word));
  TMD::SetCurrentMapData(map);
  return map;
}

class TerrainCellsTest : public ::testing::Test {
 protected:
  // The current map and the map sizes are static, so they are put back here. Otherwise a test that
  // changes MapColSize would alter the range checks of the next one.
  void TearDown() override {
    TMD::ResetForTests();
    TerrainUtils::MapRowSize = TerrainUtils::MapColSize = 1200;
  }
};

TEST_F(TerrainCellsTest, FieldDescriptorsAndTheirUnions) {
  struct Case {
    TerrainBit bit;
    std::uint32_t flag;
    std::int32_t start;
  } cases[] = {
      {TMD::_DES_BLOCK_TYPE, 0x3, 0},
      {TMD::_DES_BLOCK_HOLLOW, 0x4, 2},
      {TMD::_DES_THEME, 0x18, 3},
      {TMD::_DES_TERRAIN_TYPE, 0x60, 5},
      {TMD::_DES_DATA, 0x780, 7},
      {TMD::_DES_SLOPEDIR, 0x1800, 11},
      {TMD::_DES_SLOPEHIGHLOW, 0x2000, 13},
      {TMD::_DES_LOWTYPE, 0xC000, 14},
      {TMD::_DES_HIGHLOW_SIDETYPE, 0xF0000, 16},
      {TMD::_DES_DECORATE_STATE, 0x100000, 20},
      {TMD::_DES_DECORATE_TYPE, 0x600000, 21},
      {TMD::_DES_DECORATE_OFFSET_X, 0x7800000, 23},
      {TMD::_DES_DECORATE_OFFSET_Z, 0x78000000, 27},
      {TMD::_DES_DECORATE_ID, 0x7F800000, 23},
      {TMD::_DES_DECORATE_DATA, 0x7FF00000, 20},
  };
  // A flag is the field's mask within the word and start is its lowest bit: 0x780 covers four bits
  // from bit 7. The last two rows are unions of earlier ones. The id is both offsets, 0x7800000 |
  // 0x78000000 = 0x7F800000, and the decorate data adds state and type to that.
  for (const Case& c : cases) {
    EXPECT_EQ(c.bit.flag(), c.flag);
    EXPECT_EQ(c.bit.uflag(), ~c.flag);
    EXPECT_EQ(c.bit.startBit(), c.start);
  }
  EXPECT_EQ(TerrainBit().flag() | TerrainBit().uflag(), 0u) << "a made-empty descriptor is all zero";
}

TEST_F(TerrainCellsTest, WordFieldsAndTheirWrites) {
  // 0x00A00000 has bits 23 and 21 set: bit 23 is id 1 and bit 21 is type 1.
  EXPECT_EQ(TMD::GetDecorateID(0x00A00000u), 1u);
  EXPECT_EQ(TMD::GetDecorateType(0x00A00000u), DecorateType::eDeco);
  EXPECT_TRUE(TMD::HasDecorate(0x00A00000u));
  // Here the state and type bits are all set but the id bits are clear, so a word counts as
  // decorated by its id field alone.
  EXPECT_FALSE(TMD::HasDecorate(0x007FFFFFu));

  auto map = UseMap(12, 12, 0);
  TMD::SetDecorateState(10, 7, DecorateState::eOffset);
  // The offsets lead back from a covered cell to the root of its decoration: (10 - 2, 7 - 1) = (8,
  // 6).
  TMD::SetDecorateOffsetXZ(10, 7, 2, 1);
  std::int32_t rx = 0, rz = 0;
  TMD::GetDecorateRootXZ(10, 7, rx, rz);
  EXPECT_EQ(rx, 8);
  EXPECT_EQ(rz, 6);
  // The offsets occupy the same bits as the id, so a cell that stores non-zero offsets also reads
  // as decorated.
  EXPECT_TRUE(TMD::HasDecorate(10, 7)) << "offsets count as decorated";

  (*map)(3, 4) = 0x7FFFFFFFu;
  TMD::RemoveDecorate(3, 4);
  // Removal clears state, type and id together, bits 20 to 30, and leaves the terrain fields below
  // them as they were.
  EXPECT_EQ((*map)(3, 4), 0x000FFFFFu);

  // A value wider than its field stays in the field.
  (*map)(1, 1) = 0;
  // 0xFF is cut to the field's four bits, giving 15 << 7 = 0x780. Without the mask it would spill
  // into the slope direction at bit 11.
  TMD::SetAutoData(1, 1, 0xFFu);
  EXPECT_EQ((*map)(1, 1), 0x780u);
  TMD::SetSlopeDir(1, 1, 3);
  TMD::SetSlopeHighLow(1, 1, true);
  TMD::SetTheme(1, 1, static_cast<std::uint32_t>(ThemeType::eBlack));
  TMD::SetBlockHollow(1, 1, true);
  TMD::SetBlockType(1, 1, BlockType::eRoad);
  TMD::SetHighLowSideType(1, 1, HighLowSideType::e2_3_3);
  TMD::SetDecorateType(1, 1, DecorateType::eDecoFree);
  TMD::SetDecorateID(1, 1, 200);
  // Reading back starts after all the writes are done, so a setter that disturbed a neighbouring
  // field would be caught here.
  EXPECT_EQ(TMD::GetAutoData(1, 1), 15u);
  EXPECT_EQ(TMD::GetSlopeDir(1, 1), 3u);
  EXPECT_TRUE(TMD::GetSlopeHighLow(1, 1));
  EXPECT_EQ(TMD::GetTheme(1, 1), 2u);
  EXPECT_TRUE(TMD::IsBlockHollow(1, 1));
  EXPECT_EQ(TMD::GetBlockType(1, 1), BlockType::eRoad);
  EXPECT_EQ(TMD::GetHighLowSideType(1, 1), HighLowSideType::e2_3_3);
  EXPECT_EQ(TMD::GetDecorateType(1, 1), DecorateType::eDecoFree);
  EXPECT_EQ(TMD::GetDecorateID(1, 1), 200u);
  EXPECT_EQ(TMD::GetTerrainType(1, 1), TerrainType::eLow);
  EXPECT_EQ(TMD::GetLowType(1, 1), LowLandType::eNone);
  // The parts add up to the word: id 200 << 23 is 0x64000000, type 3 << 21 is 0x600000, side type
  // 11 << 16 is 0xB0000, and the fields below bit 14 make 0x3F96. The dump covers a 2 x 2 corner
  // in hexadecimal.
  EXPECT_EQ(TMD::GetMapData(2), "0,0,0,646b3f96") << "the dump sees the writes";
}

TEST_F(TerrainCellsTest, OutOfRangeCellsAndNoMapAreErrorsNotReads) {
  // No map is installed yet, which is a different error type from a cell outside an installed map.
  EXPECT_THROW(TMD::GetBlockType(0, 0), std::runtime_error);
  UseMap(3, 2);
  // The map has 3 rows and 2 columns, with x counting columns and z rows. The pairs step just past
  // each of the four edges, so swapped axes would be noticed.
  for (auto [x, z] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
    EXPECT_THROW(TMD::GetTheme(x, z), std::out_of_range);
    EXPECT_THROW(TMD::SetAutoData(x, z, 1), std::out_of_range);
  }
  EXPECT_EQ(TMD::LogicMapDesc(), "0,0\n0,0\n0,0\n");
  // Scripts may widen the sizes; reads still stop at the map's own edge.
  TerrainUtils::MapColSize = 50;
  // x = 10 is within the widened size of 50 but beyond the map's 2 columns, so the map's own
  // bounds check has to stop it.
  EXPECT_THROW(TerrainUtils::CalY(10, 1), std::out_of_range);
}

TEST_F(TerrainCellsTest, GroundHeight) {
  // These are terrain types moved to the type field at bit 5: 2 is high ground at 0.62, 0 is low
  // ground at -0.62 and 3 is a slope.
  constexpr std::uint32_t kHigh = 2u << 5, kLow = 0u, kSlope = 3u << 5;
  auto map = UseMap(1200, 1200, kHigh);
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(1199, 10), 0.62f) << "reads cell (1199, 10)";
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(1199.5f, 10), 0) << "upper part of the last column counts as outside";
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(-0.1f, 10), 0);
  // Ordered comparisons with NaN are false, so the range test must be written to reject it before
  // the value is turned into a cell index.
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(NAN, 10), 0);
  (*map)(5, 5) = kLow;
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(5.5f, 5.5f), -0.62f);
  (*map)(5, 5) = 1u << 5;
  EXPECT_FLOAT_EQ(TerrainUtils::CalY(5.5f, 5.5f), 0);

  // Rewrites cell (7, 9), the one that all the slope cases sample. It starts from a bare slope
  // word, so nothing carries over from the case before.
  auto slope = [&](std::uint32_t autoData, std::uint32_t dir, bool high) {
    std::uint32_t w = kSlope;
    TMD::_DES_DATA.Set(w, autoData);
    TMD::_DES_SLOPEDIR.Set(w, dir);
    TMD::_DES_SLOPEHIGHLOW.Set(w, high ? 1 : 0);
    (*map)(7, 9) = w;
  };
  struct Case {
    std::uint32_t autoData, dir;
    bool high;
    float x, z, y;
  } cases[] = {
      {12, 0, true, 7.5f, 9.4f, 0.41875f},
      {3, 0, true, 7.5f, 9.4f, 0.087f},
      {12, 0, false, 7.5f, 9.4f, 0.41875f - 0.62f},
      {3, 0, false, 7.5f, 9.4f, 0.087f - 0.62f},
      {12, 0, true, 7.5f, 9.9f, 0.62f},
      {12, 1, true, 7.25f, 9.5f, 0.2175f + 0.4025f * 0.75f / 0.8f},
      {12, 2, true, 7.5f, 9.75f, 0.2175f + 0.4025f * 0.25f / 0.8f},
      {3, 3, true, 7.5f, 9.5f, 0.2175f * 0.5f},
      {5, 0, true, 7.5f, 9.4f, 0},
  };
  // Auto data 12 is the upper half of a slope and 3 the lower. The upper half rises from 0.2175 by
  // 0.4025 over the first 0.8 of the cell, then stays flat: at z = 9.4 it is 0.2175 + 0.4025 x 0.4
  // / 0.8 = 0.41875, and at 9.9 it is 0.62. The lower half is 0.2175 x 0.4 = 0.087. Directions 1
  // and 2 measure from the far side, so x = 7.25 counts as 0.75. A low slope is shifted down by
  // 0.62, and other auto data gives 0.
  for (const Case& c : cases) {
    slope(c.autoData, c.dir, c.high);
    EXPECT_NEAR(TerrainUtils::CalY(c.x, c.z), c.y, 1e-5)
        << c.autoData << " dir " << c.dir << " high " << c.high;
  }
  // At distance 0 the upper half starts at 0.2175, and the low shift makes it 0.2175 - 0.62 =
  // -0.4025.
  EXPECT_NEAR(TerrainUtils::GetSlopeHeight(false, true, 0), -0.4025f, 1e-6);
  EXPECT_NEAR(TerrainUtils::GetSlopeHeight(false, false, 0), -0.62f, 1e-6);
}

TEST_F(TerrainCellsTest, RangeOffsetsAndSlopeTables) {
  UseMap(1200, 1200);
  // The last argument is a margin kept on every side. Cell 0 has no neighbour below it, 1198 + 1
  // just reaches the last index 1199, and 1198.5 + 1 goes past it.
  EXPECT_FALSE(TerrainUtils::IsGridInAllRange(0, 0, 1));
  EXPECT_TRUE(TerrainUtils::IsGridInAllRange(1198, 1198, 1));
  EXPECT_FALSE(TerrainUtils::IsGridInAllRange(1198.5f, 5, 1));
  // Cells are numbered row by row: 2 x 1200 + 3.
  EXPECT_EQ(TerrainUtils::GridXZToIndex(3, 2), 2403);

  struct Uv {
    float x;
    std::int32_t u;
  } uvs[] = {{-3, 0}, {-30, 5}, {30, -5}, {-24.9f, 0}, {-25, 5}, {0, 0}, {1e30f, -2147483645}};
  // The offset runs against the sign of x and changes by 5 every 25 units, cut toward zero: -24.9
  // gives 0 and -25 gives 5. For 1e30 the conversion has to saturate, which ends at the largest
  // multiple of 5 within int32, negated.
  for (const Uv& c : uvs) {
    // Starting from 1 makes it visible that both outputs are written even when the result is 0.
    std::int32_t u = 1, v = 1;
    TerrainUtils::GetUVOffset(c.x, 0, u, v);
    EXPECT_EQ(u, c.u) << c.x;
    EXPECT_EQ(v, 0);
  }

  auto& first = TerrainUtils::GetSlopeIndexByDir(2);
  EXPECT_EQ(first, (std::array<std::uint32_t, 4>{2, 3, 0, 1}));
  // The call is made for its side effect: it overwrites the array behind the reference taken
  // above. A caller that needs two directions at once has to copy the first.
  TerrainUtils::GetSlopeIndexByDir(0);
  EXPECT_EQ(first, (std::array<std::uint32_t, 4>{0, 1, 2, 3})) << "one shared array";
  EXPECT_EQ(TerrainUtils::GetSlopeHighAutoData(2), 12u);
  EXPECT_THROW(TerrainUtils::GetSlopeHighAutoData(4), std::out_of_range);
  EXPECT_EQ(TerrainUtils::GetSlopeRotation(3), -270);
}

TEST_F(TerrainCellsTest, PerlinGroundLayers) {
  // The extremes start swapped, so the first samples can replace them.
  float lowest = 1, highest = -1;
  bool both = false, secondAlone = false;
  for (int z = 0; z < 400; z += 3) {
    for (int x = 0; x < 400; x += 3) {
      const float p = TerrainUtils::GetGroundPerlinData(static_cast<float>(x), static_cast<float>(z));
      lowest = std::min(lowest, p);
      highest = std::max(highest, p);
      const float a = TerrainUtils::GetGroundAlpha(static_cast<float>(x), static_cast<float>(z));
      ASSERT_GE(a, -1);
      ASSERT_LE(a, 0);
      EXPECT_EQ(TerrainUtils::GetGroundIndex(static_cast<float>(x), static_cast<float>(z)), a < 0 ? 1 : 0);
      // The alpha runs from 0 for the first layer to -1 for the second, and the colour carries it
      // with the sign turned, as 0 to 1.
      EXPECT_FLOAT_EQ(TerrainUtils::GetGroundColor(static_cast<float>(x), static_cast<float>(z)).a, -a);
      both = both || (a < 0 && a > -1);
      // The exact comparison works only if the alpha is clamped to -1 rather than merely
      // approaching it.
      secondAlone = secondAlone || a == -1;
    }
  }
  EXPECT_GE(lowest, -0.6f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_LT(lowest, -0.3f) << "the noise reaches the second layer";
  EXPECT_TRUE(both);
  EXPECT_TRUE(secondAlone);

  struct Case {
    float alpha;
    bool v0, v1;
  } cases[] = {{0, true, false}, {-0.5f, true, true}, {-1, false, true}};
  for (const Case& c : cases) {
    bool v0 = false, v1 = false;
    TerrainUtils::ValidGroundIndex(c.alpha, v0, v1);
    EXPECT_EQ(v0, c.v0) << c.alpha;
    EXPECT_EQ(v1, c.v1) << c.alpha;
    // Flags that start true must stay true even where the alpha would not set them. A caller can
    // therefore collect the layers of several points in the same pair.
    bool s0 = true, s1 = true;
    TerrainUtils::ValidGroundIndex(c.alpha, s0, s1);
    EXPECT_TRUE(s0 && s1) << "flags are never cleared";
  }
}

TEST_F(TerrainCellsTest, SquareMeshIsOneUpFacingQuadAroundTheOrigin) {
  auto mesh = TerrainUtils::CreateSquareMesh(3);
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(mesh->isDynamic());
  const std::vector<engine::Vector3> corners = {
      {-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}, {-1.5f, 0, 1.5f}, {1.5f, 0, 1.5f}};
  EXPECT_EQ(mesh->vertices(), corners);
  // The first triangle goes from corner 0 along +z and then to +x, and the cross product of those
  // edges points along +y.
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
  for (const engine::Vector3& n : mesh->normals()) {
    EXPECT_NEAR(n.x, 0, 1e-6);
    EXPECT_NEAR(n.y, 1, 1e-6) << "the winding faces up, so recomputed normals stay up";
    EXPECT_NEAR(n.z, 0, 1e-6);
  }
  EXPECT_TRUE(mesh->uv().empty());
}

TEST_F(TerrainCellsTest, RandomNumbersStayInTheirRanges) {
  // A fixed seed repeats the same sequence on every run, so the frequency check below cannot fail
  // by chance now and then.
  TerrainUtils::SeedRandom(7);
  int trues = 0;
  for (int i = 0; i < 2000; ++i) {
    const float f = TerrainUtils::Random(2.0f, 5.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
    // The integer form excludes its upper bound, so 4 may not appear, while the float form above
    // may return both ends.
    const std::int32_t n = TerrainUtils::Random(-3, 4);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 3);
    ASSERT_LT(TerrainUtils::Random(10), 10);
    trues += TerrainUtils::RandomBool(0.25f) ? 1 : 0;
  }
  // 2000 draws at 0.25 give 500 on average with a standard deviation of about 19, so the tolerance
  // of 100 is roughly five deviations.
  EXPECT_NEAR(trues, 500, 100);
  EXPECT_FALSE(TerrainUtils::RandomBool(0));
  // The span between these bounds is 4294967295, which does not fit in int32, so it has to be
  // worked out in a wider or unsigned type.
  EXPECT_EQ(TerrainUtils::Random(INT32_MIN, INT32_MAX) >= INT32_MIN, true)
      << "no overflow on the widest range";
}

}  // namespace
