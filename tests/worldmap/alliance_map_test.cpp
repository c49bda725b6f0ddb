/*
 * Checks how a flat list of records, four integers each (column, row, width, height), becomes a
 * grid of cell masks, and how world points are tested against it. Build sorts the caller's list
 * and fills the grid only if the list differs from the last one; GetHit reads one mask.
 * IsInAlliance and GetInAlliance divide a world point by the unit to find its cell, the second
 * giving an alpha that fades towards the outer border.
 */
#include "worldmap/alliance_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/debug_log_on.h"
#include "support/log_capture.h"

namespace {

using Row = std::vector<std::int32_t>;

// The masks of `width` cells of row z starting at column x (grid cells, not offsets).
Row Cells(const AllianceMap& map, std::int32_t x, std::int32_t z, std::int32_t width) {
  Row out;
  for (std::int32_t i = 0; i < width; ++i) out.push_back(map.GetHit(x + i, z));
  return out;
}

TEST(AllianceMap, OneRecordGetsCornerAndEdgeCodes) {
  AllianceMap map(2, 2);
  // Each constructor argument counts for four cells. A record at column 10 still fits in 8 columns
  // because the grid begins at hitLeft and hitTop, here the record's own corner.
  EXPECT_EQ(map.rows(), 8);
  EXPECT_EQ(map.columns(), 8);
  std::vector<std::int32_t> data = {10, 20, 3, 2};
  ASSERT_TRUE(map.Build(data));
  EXPECT_EQ(map.hitLeft(), 10);
  EXPECT_EQ(map.hitTop(), 20);
  // Each middle code is the bitwise OR of the corner codes beside it: 42 | 70 = 110 and 25 | 133 =
  // 157.
  EXPECT_EQ(Cells(map, 10, 20, 3), (Row{42, 110, 70}));
  EXPECT_EQ(Cells(map, 10, 21, 3), (Row{25, 157, 133}));
  EXPECT_EQ(map.GetHit(13, 20), 0);
  EXPECT_TRUE(map.allianceChanged());
}

TEST(AllianceMap, TouchingRecordsJoinWithoutASoftEdge) {
  AllianceMap joined(2, 2), whole(2, 2);
  std::vector<std::int32_t> two = {2, 0, 2, 2, 0, 0, 2, 2}, one = {0, 0, 4, 2};
  ASSERT_TRUE(joined.Build(two));
  EXPECT_EQ(two, (std::vector<std::int32_t>{0, 0, 2, 2, 2, 0, 2, 2})) << "sorted in place";
  ASSERT_TRUE(whole.Build(one));
  for (std::int32_t z = 0; z < 2; ++z) EXPECT_EQ(Cells(joined, 0, z, 4), Cells(whole, 0, z, 4));
  EXPECT_EQ(Cells(joined, 0, 0, 4), (Row{42, 110, 110, 70}));
  EXPECT_EQ(Cells(joined, 0, 1, 4), (Row{25, 157, 157, 133}));
  // The seam lies at x = 2. A border there would give 0.015 at 1.99 and 0 at 2.0; 0.75 comes from
  // the top border alone, 0.5 away.
  for (float x : {1.5f, 1.99f, 2.0f, 2.5f}) EXPECT_FLOAT_EQ(joined.GetInAlliance(x, 0.5f, 1), 0.75f) << x;
}

TEST(AllianceMap, RebuildsOnlyWhenTheSortedListChanges) {
  AllianceMap map(4, 4);
  std::vector<std::int32_t> empty;
  // A new map already counts as built from the empty list. Each later result depends on the list
  // left by the call before it.
  EXPECT_FALSE(map.Build(empty));
  std::vector<std::int32_t> a = {4, 4, 2, 2, 0, 0, 3, 3}, b = {0, 0, 3, 3, 4, 4, 2, 2};
  EXPECT_TRUE(map.Build(a));
  EXPECT_FALSE(map.Build(b)) << "same records in another order";
  std::vector<std::int32_t> tail = {0, 0, 3, 3, 4, 4, 2, 2, 9};
  EXPECT_TRUE(map.Build(tail)) << "a short tail counts in the comparison";
  EXPECT_TRUE(map.IsInAlliance(0.5f, 0.5f, 1));
  EXPECT_TRUE(map.Build(empty));
  EXPECT_EQ(map.hitLeft(), 1000000);
  EXPECT_FALSE(map.IsInAlliance(0.5f, 0.5f, 1));
  EXPECT_FALSE(map.Build(empty));
}

// The expected alpha is 1.5 times the distance in cells to the nearest outer border, capped at 1:
// 0.1 gives 0.15, and 0.9 would give 1.35. At x = -0.5, rounding towards zero would land in column
// 0, inside the territory.
TEST(AllianceMap, SoftAlphaInsideTheTerritory) {
  AllianceMap map(4, 4);
  std::vector<std::int32_t> data = {0, 0, 5, 4};
  ASSERT_TRUE(map.Build(data));
  struct Case {
    float x, z, alpha;
  } cases[] = {
      {2.5f, 0.5f, 0.75f},  // middle of a top-edge cell
      {2.5f, 0.1f, 0.15f},  // near the outer border
      {2.5f, 0.9f, 1.0f},   // capped at 1
      {2.5f, 2.5f, 1.0f},   // inside
      {0.2f, 0.6f, 0.3f},   // top-left corner: the nearer of the two borders
      {4.5f, 3.5f, 0.75f},  // bottom-right corner
      {0.5f, 2.5f, 0.75f},  // left edge
      {5.5f, 2.5f, 0.0f},   // outside
      {-0.5f, 0.5f, 0.0f},  // column -1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(map.GetInAlliance(c.x, c.z, 1), c.alpha, 1e-5) << c.x << ", " << c.z;
  EXPECT_NEAR(map.GetInAlliance(5.0f, 1.0f, 2), 0.75f, 1e-5) << "a unit of two world units per cell";
}

TEST(AllianceMap, NegativeWorldPointsLookOneCellDown) {
  AllianceMap map(2, 2);
  // The record covers columns -1 and 0, so x = 1.5, in column 1, is outside.
  std::vector<std::int32_t> data = {-1, 0, 2, 4};
  ASSERT_TRUE(map.Build(data));
  EXPECT_TRUE(map.IsInAlliance(-0.5f, 3, 1)) << "column -1";
  EXPECT_TRUE(map.IsInAlliance(0.5f, 3, 1));
  EXPECT_FALSE(map.IsInAlliance(1.5f, 3, 1));
}

TEST(AllianceMap, RecordsPastTheGridAreClippedWithOneWarning) {
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  AllianceMap map(1, 1);  // 4 x 4 cells
  // The first record asks for columns 0 to 9 and keeps 0 to 3; the second asks for rows 1 to 100
  // and keeps 1 to 3. Both are cut, yet the Build warns once.
  std::vector<std::int32_t> data = {0, 0, 10, 2, 2, 1, 2, 100};
  ASSERT_TRUE(map.Build(data));
  EXPECT_EQ(log.count("clipped"), 1u);
  EXPECT_EQ(map.GetHit(0, 0), 42);
  EXPECT_GT(map.GetHit(3, 0), 0) << "the first record up to the grid's edge";
  EXPECT_GT(map.GetHit(3, 3), 0) << "the second record down to the grid's edge";
  EXPECT_EQ(map.GetHit(1, 3), 0);
  EXPECT_TRUE(map.IsInAlliance(3.5f, 3.5f, 1));
  EXPECT_FALSE(map.IsInAlliance(4.5f, 0.5f, 1));
}

TEST(AllianceMap, UnusableUnitsAndPointsAreNotInTheTerritory) {
  AllianceMap map(2, 2);
  std::vector<std::int32_t> data = {0, 0, 8, 8};
  ASSERT_TRUE(map.Build(data));
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // 3e38 / 1e-30 and 1 / 1e-45 overflow a float to infinity. Converting infinity or NaN to an
  // integer is undefined in C++, so such values must be turned away before a cell index is made.
  struct Case {
    float x, z, unit;
  } cases[] = {{1, 1, 0},   {1, 1, -1},   {1, 1, nan},        {nan, 1, 1},   {1, nan, 1},
               {inf, 1, 1}, {-inf, 1, 1}, {3e38f, 1, 1e-30f}, {1, 1, 1e-45f}};
  for (const Case& c : cases) {
    EXPECT_FALSE(map.IsInAlliance(c.x, c.z, c.unit)) << c.x << ", " << c.z << " / " << c.unit;
    EXPECT_EQ(map.GetInAlliance(c.x, c.z, c.unit), 0.0f);
  }
  EXPECT_TRUE(map.IsInAlliance(1, 1, 1));
}

}  // namespace
