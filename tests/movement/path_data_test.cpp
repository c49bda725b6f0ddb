/*
 * Checks how a march route, a flat list of x, z cell pairs, becomes cached path data. PathId packs
 * the list into a 64-bit key, and CreatePathData answers from the cache under that key or builds
 * points and lines from the heights of the current map. Tests that build data therefore keep a
 * MarchGround in scope, and the one that leaves it out expects the build to throw. Expected
 * positions are worked out from cell centres, so cell 4 lies at 4.5. The remaining tests cover the
 * step directions, the refusal of malformed lists and the border crossing helpers.
 */
#include "movement/path_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "movement/directions.h"
#include "movement/map_path_util.h"
#include "support/march_ground.h"

namespace {

using engine::Vector3;
using MarchSimulator::Directions;
using MarchSimulator::PathData;
using MarchSimulator::PathDataMine;
using MarchSimulator::PathDataOthers;
using MarchSimulator::PathDataSpy;

// The cache is static and outlives a test, and its key knows nothing of the ground. Without
// clearing it, a test could receive points built on the heights of an earlier test with the same
// route.
class PathDataTest : public ::testing::Test {
 protected:
  void SetUp() override { PathData::ClearCache(); }
  void TearDown() override { PathData::ClearCache(); }

  // Goes through PathId and the cache like any caller, so a second call with the same ends and
  // length returns the earlier data. The result is null when nothing was built or another kind
  // came back, which is why callers assert it first.
  static std::shared_ptr<PathDataMine> Mine(const std::vector<std::int32_t>& pt) {
    const std::vector<std::int32_t> ends = {0, 0};
    auto data = PathData::CreatePathData(PathData::PathId(pt, ends, true, false), pt, ends, true, false);
    return std::dynamic_pointer_cast<PathDataMine>(data);
  }
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

TEST_F(PathDataTest, PathIdAddsItsFieldsAndCarriesWideValues) {
  struct Case {
    std::vector<std::int32_t> pt, ends;
    bool mine, spy;
    std::uint64_t id;
  };
  // The first id adds up as 4 values << 54, first x 10 << 42, first z 20 << 30, last x 10 << 18
  // and last z 25 << 6, plus 26 in the low bits: 2 for an own march and 24 for the ends {1, 2}.
  // Fields are added without masking, so an oversized value spills into its neighbour, as the
  // later rows show.
  const Case cases[] = {
      {{10, 20, 10, 25}, {1, 2}, true, false, 72101595980498522ull},
      // The kind bits alone.
      {{0, 0, 0, 0}, {0, 0}, false, true, (4ull << 54) + 1},
      // A last z of 2^12 carries into the last-x field: the same id as last x 1, last z 0.
      {{0, 0, 0, 4096}, {0, 0}, false, false, (4ull << 54) + (1ull << 18)},
      // A negative first z wraps as 64-bit two's complement.
      {{0, -1, 0, 0}, {0, 0}, false, false, (4ull << 54) - (1ull << 30)},
      // The first x is taken as unsigned 32 bits; the value count is taken modulo 1024.
      {{-1, 0, 0, 0}, {0, 0}, false, false, (0xFFFFFFFFull << 42) + (4ull << 54)},
  };
  for (const Case& c : cases) EXPECT_EQ(PathData::PathId(c.pt, c.ends, c.mine, c.spy), c.id) << c.pt[0];
  // 1026 values leave 1026 - 1024 = 2 in the count field, so a very long route can carry the same
  // count as a single cell.
  std::vector<std::int32_t> long_(1026, 0);
  EXPECT_EQ(PathData::PathId(long_, {{0, 0}}, false, false), 2ull << 54);
}

TEST_F(PathDataTest, DirectionOfAStepAndItsBlocks) {
  struct Case {
    int dx, dz, dir, blocks;
  };
  // The block count is the number of cells walked, so the diagonal (-3, -3) gives 3 and not 6. A
  // step that goes nowhere has no direction and yields -1 with 0 blocks.
  const Case cases[] = {{0, 3, Directions::N, 3},   {2, 2, Directions::NE, 2},  {5, 0, Directions::E, 5},
                        {1, -1, Directions::SE, 1}, {0, -4, Directions::S, 4},  {-3, -3, Directions::SW, 3},
                        {-2, 0, Directions::W, 2},  {-1, 1, Directions::NW, 1}, {0, 0, -1, 0}};
  for (const Case& c : cases) {
    const auto [dir, blocks] = Directions::GetDirAndBlocks(c.dx, c.dz);
    EXPECT_EQ(dir, c.dir) << c.dx << "," << c.dz;
    EXPECT_EQ(blocks, c.blocks) << c.dx << "," << c.dz;
  }
  EXPECT_TRUE(Directions::IsDirect(2, 1));
  EXPECT_FALSE(Directions::IsDirect(2, 2));
  EXPECT_FALSE(Directions::IsDirect(0, 3));
  // The larger argument does not decide the side: from 0, 48 is a left turn and 16 is not, so the
  // values wrap around like angles.
  EXPECT_TRUE(Directions::IsTurningLeft(0, 48));
  EXPECT_FALSE(Directions::IsTurningLeft(0, 16));
  EXPECT_TRUE(Directions::IsTurningLeft(16, 8));
}

TEST_F(PathDataTest, OneStepEastIsOneLineFromCentreToCentre) {
  testsupport::MarchGround ground([](float x, float z) { return 0.1f * x + 0.01f * z; });
  auto data = Mine({4, 7, 5, 7});
  ASSERT_TRUE(data);
  ASSERT_EQ(data->AllPoses.size(), 2u);
  // At the cell centre z = 7.5 the ground function contributes 0.01 * 7.5 = 0.075, and x
  // contributes the rest.
  ExpectNear(data->AllPoses[0], {4.5f, 0.1f * 4.5f + 0.075f, 7.5f}, "start on the ground");
  ExpectNear(data->AllPoses[1], {5.5f, 0.1f * 5.5f + 0.075f, 7.5f}, "end on the ground");
  ASSERT_EQ(data->_lines.size(), 1u);
  const auto& line = data->_lines[0];
  EXPECT_EQ(line.StartIndex, 0);
  // EndIndex is exclusive: the range 0 to 2 covers points 0 and 1.
  EXPECT_EQ(line.EndIndex, 2);
  EXPECT_FLOAT_EQ(line.FromX, 4.5f);
  EXPECT_FLOAT_EQ(line.ToX, 5.5f);
  // The two ends are about 0.1 apart in height, which is still too little to count as different.
  EXPECT_FALSE(line.DifferentY);
}

TEST_F(PathDataTest, LShapedRouteHasEightPointsOverTwoLinesWithCurvedCorner) {
  // Heights change along x so that the curve's heights must be interpolated, not copied.
  auto height = [](float x, float z) { return 0.5f * x + 0.25f * z; };
  testsupport::MarchGround ground(height);
  auto data = Mine({0, 0, 1, 0, 2, 0, 3, 0, 3, 1, 3, 2});
  ASSERT_TRUE(data);
  // One corner gives the start, six curve points and the end. The curve is shared out evenly: the
  // first line owns the start and three curve points, the second the other three and the end.
  ASSERT_EQ(data->AllPoses.size(), 8u);
  ASSERT_EQ(data->_lines.size(), 2u);
  EXPECT_EQ(data->_lines[0].StartIndex, 0);
  EXPECT_EQ(data->_lines[0].EndIndex, 4);
  EXPECT_EQ(data->_lines[1].StartIndex, 4);
  EXPECT_EQ(data->_lines[1].EndIndex, 8);
  EXPECT_FLOAT_EQ(data->_lines[0].ToX, 3.5f);  // the corner cell ends the first line
  EXPECT_FLOAT_EQ(data->_lines[1].FromZ, 0.5f);
  EXPECT_FLOAT_EQ(data->_lines[1].ToZ, 2.5f);
  EXPECT_TRUE(data->_lines[0].DifferentY);  // 1.5 apart

  // The corner's control points sit 0.01 above the ground, 0.45 before and after the centre.
  auto lifted = [&](float x, float z) { return Vector3(x, height(x, z) + 0.01f, z); };
  const Vector3 p0 = lifted(3.05f, 0.5f), p1 = lifted(3.5f, 0.5f), p2 = lifted(3.5f, 0.95f);
  // A quadratic Bezier curve through p0 and p2, pulled towards the corner p1. At t = 0.4 the
  // weights are 0.36, 0.48 and 0.16, which puts the point at x = 3.5 - 0.36 * 0.45 = 3.338 and z =
  // 0.5 + 0.16 * 0.45 = 0.572.
  auto b = [&](float t) { return p0 * ((1 - t) * (1 - t)) + p1 * (2 * (1 - t) * t) + p2 * (t * t); };
  // The route's own ends lie on the ground itself, without the 0.01 lift of the curve points.
  ExpectNear(data->AllPoses[0], {0.5f, height(0.5f, 0.5f), 0.5f}, "start");
  const float ts[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (int i = 0; i < 6; ++i) ExpectNear(data->AllPoses[1 + i], b(ts[i]), "curve point " + std::to_string(i));
  ExpectNear(data->AllPoses[7], {3.5f, height(3.5f, 2.5f), 2.5f}, "end");
}

TEST_F(PathDataTest, StepsOfSeveralCellsInOneDirectionFormOneRun) {
  testsupport::MarchGround ground;
  auto data = Mine({0, 0, 2, 2, 4, 4, 5, 5});
  ASSERT_TRUE(data);
  // The steps (2, 2), (2, 2) and (1, 1) all head north-east, so the way points between them are no
  // corners and add neither a line nor a point.
  ASSERT_EQ(data->_lines.size(), 1u);
  EXPECT_EQ(data->AllPoses.size(), 2u);
  EXPECT_FLOAT_EQ(data->_lines[0].ToX, 5.5f);
  EXPECT_FLOAT_EQ(data->_lines[0].ToZ, 5.5f);
}

TEST_F(PathDataTest, SlopeCellsAddPointsOnTheirCentreOrTheRampEdge) {
  testsupport::MarchGround ground;
  ground.Slope(2, 0, 5);  // another shape: the centre
  ground.Slope(4, 0, 3);  // a ramp entered from flat ground: the edge towards the start
  ground.Slope(5, 0, 3);  // the ramp's second cell: the edge towards the end
  ground.Slope(9, 0, 3);  // the last cell is no inner cell and adds nothing
  // The list names just the two ends, yet the slopes on cells 1 to 8 between them must be found,
  // so the builder has to visit every cell of a run and not the listed ones alone.
  auto data = Mine({0, 0, 9, 0});
  ASSERT_TRUE(data);
  ASSERT_EQ(data->AllPoses.size(), 5u);  // 2 + 3 slope points
  ExpectNear(data->AllPoses[1], {2.5f, 0.01f, 0.5f}, "centre");
  ExpectNear(data->AllPoses[2], {4.0f, 0.01f, 0.5f}, "edge towards the start");
  ExpectNear(data->AllPoses[3], {6.0f, 0.01f, 0.5f}, "edge towards the end");
  EXPECT_EQ(data->_lines[0].EndIndex, 5);

  // Going west, the same ramp cells take the edges on the other side.
  PathData::ClearCache();
  // The order is mirrored too: cell 5 is now reached first, from flat cell 6, so its edge towards
  // the start is x = 6. Cell 4 follows with its edge towards the end, x = 4.
  auto back = Mine({9, 0, 0, 0});
  ASSERT_TRUE(back);
  ASSERT_EQ(back->AllPoses.size(), 5u);
  ExpectNear(back->AllPoses[1], {6.0f, 0.01f, 0.5f}, "west: entered from flat ground");
  ExpectNear(back->AllPoses[2], {4.0f, 0.01f, 0.5f}, "west: second ramp cell");
  ExpectNear(back->AllPoses[3], {2.5f, 0.01f, 0.5f}, "west: centre");
}

TEST_F(PathDataTest, PointCountIsTwoPlusSixPerCornerPlusSlopes) {
  testsupport::MarchGround ground;
  ground.Slope(0, 3, 7);                                                   // a corner cell is no inner cell
  const std::vector<std::int32_t> route = {0, 0, 0, 3, 2, 3, 4, 1, 5, 1};  // N 3, E 2, SE 2, E 1
  auto data = Mine(route);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->_lines.size(), 4u);
  // Four runs meet in three corners, so 2 + 6 * 3 = 20 points; the slope on corner cell (0, 3)
  // does not change that.
  EXPECT_EQ(data->AllPoses.size(), 2u + 6 * 3);
  ground.Slope(1, 3, 7);
  ground.Slope(0, 2, 7);
  // The route and so its id are unchanged. Without this the next call would return the data built
  // before the two slopes were added.
  PathData::ClearCache();
  data = Mine(route);
  EXPECT_EQ(data->AllPoses.size(), 2u + 6 * 3 + 2);
  // Lines cover consecutive ranges.
  for (std::size_t i = 1; i < data->_lines.size(); ++i)
    EXPECT_EQ(data->_lines[i].StartIndex, data->_lines[i - 1].EndIndex);
  EXPECT_EQ(data->_lines.back().EndIndex, static_cast<int>(data->AllPoses.size()));
}

TEST_F(PathDataTest, SameEndsShareCachedDataAndKindsAreKeptApart) {
  testsupport::MarchGround ground;
  const std::vector<std::int32_t> ends = {1, 2};
  const std::vector<std::int32_t> a = {0, 0, 3, 0, 3, 3}, b = {0, 0, 0, 3, 3, 3};
  // The id holds the value count, the first and last cell, the ends and the kind, but no inner
  // cell. Both routes run from (0, 0) to (3, 3) in six values and collide.
  const auto idA = PathData::PathId(a, ends, true, false);
  ASSERT_EQ(idA, PathData::PathId(b, ends, true, false));
  auto first = PathData::CreatePathData(idA, a, ends, true, false);
  auto second = PathData::CreatePathData(idA, b, ends, true, false);
  EXPECT_EQ(first, second);  // whatever the inner cells
  // Tells the two routes apart: a goes east first and ends its first line at x = 3.5, while b goes
  // north first and would end it at 0.5.
  EXPECT_FLOAT_EQ(std::static_pointer_cast<PathDataMine>(second)->_lines[0].ToX, 3.5f);

  const auto idOthers = PathData::PathId(a, ends, false, false);
  EXPECT_EQ(idA - idOthers, 2u);
  auto others = PathData::CreatePathData(idOthers, a, ends, false, false);
  ASSERT_TRUE(std::dynamic_pointer_cast<PathDataOthers>(others));
  EXPECT_NE(others, first);
  EXPECT_EQ(PathData::CacheSize(), 2u);
  auto spy = PathData::CreatePathData(PathData::PathId(a, ends, true, true), a, ends, true, true);
  EXPECT_TRUE(std::dynamic_pointer_cast<PathDataSpy>(spy));  // scout wins over own
}

TEST_F(PathDataTest, StraightKindsAreOneLineFromStartToEnd) {
  testsupport::MarchGround ground([](float x, float) { return x; });
  const std::vector<std::int32_t> pt = {1, 1, 2, 2, 5, 5}, ends = {0, 0};
  auto others = std::static_pointer_cast<PathDataOthers>(
      PathData::CreatePathData(PathData::PathId(pt, ends, false, false), pt, ends, false, false));
  ASSERT_EQ(others->AllPoses.size(), 2u);
  ExpectNear(others->AllPoses[1], {5.5f, 5.5f, 5.5f}, "end");
  // Both lines span the whole route until a position splits them. LineFrom owns both points for
  // now, and LineTo has an empty range but already carries the end's height.
  EXPECT_EQ(others->LineFrom->StartIndex, 0);
  EXPECT_EQ(others->LineFrom->EndIndex, 2);
  EXPECT_EQ(others->LineTo->EndIndex, 0);
  EXPECT_FLOAT_EQ(others->LineTo->ToY, 5.5f);
  EXPECT_TRUE(others->LineTo->DifferentY);
  EXPECT_FALSE(others->IsEmpty());
  auto spy = std::static_pointer_cast<PathDataSpy>(
      PathData::CreatePathData(PathData::PathId(pt, ends, false, true), pt, ends, false, true));
  EXPECT_FLOAT_EQ(spy->SpyLine->FromX, 1.5f);
  EXPECT_FLOAT_EQ(spy->SpyLine->ToZ, 5.5f);
}

TEST_F(PathDataTest, ListsThatAreNoRouteAreRefusedAndNotCached) {
  testsupport::MarchGround ground;
  struct Case {
    std::vector<std::int32_t> pt;
    const char* fault;  // empty: a route
  };
  // A fault may sit in a later step, as in (3, -3) followed by (-2, 7). In the last row the x
  // difference is 2^32 - 1; wrapped to 32 bits it would be -1 and pass for a single step west.
  const Case cases[] = {
      {{0, 0, 1, 0}, ""},
      {{0, 0, 1, 0, 1}, "odd number"},
      {{0, 0, 0, 0, 1, 0}, "repeats a cell"},
      {{0, 0, 1, 0, 1, 0}, "repeats a cell"},
      {{0, 0, 2, 1}, "neither straight nor diagonal"},
      {{0, 0, 3, -3, 1, 4}, "neither straight nor diagonal"},
      {{INT32_MIN, 0, INT32_MAX, 0}, "neither straight nor diagonal"},
  };
  const std::vector<std::int32_t> ends = {0, 0};
  for (const Case& c : cases) {
    const std::string fault = PathData::RouteFault(c.pt);
    if (!*c.fault) {
      EXPECT_EQ(fault, "");
      continue;
    }
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    if (c.pt.size() % 2 == 0) {
      EXPECT_THROW(
          PathData::CreatePathData(PathData::PathId(c.pt, ends, true, false), c.pt, ends, true, false),
          std::invalid_argument);
    }
  }
  EXPECT_EQ(PathData::CacheSize(), 0u);
  // A lone cell is no error but has nothing to draw, so the answer is null and not an exception.
  EXPECT_EQ(PathData::CreatePathData(1, std::vector<std::int32_t>{0, 0}, ends, true, false), nullptr);
}

TEST_F(PathDataTest, NoCurrentMapFailsTheBuild) {
  const std::vector<std::int32_t> pt = {0, 0, 1, 0}, ends = {0, 0};
  // The id is arbitrary, since the build fails before anything is stored. An entry left behind
  // here would be handed out later, even once a map exists.
  EXPECT_THROW(PathData::CreatePathData(7, pt, ends, true, false), std::runtime_error);
  EXPECT_EQ(PathData::CacheSize(), 0u);
}

TEST_F(PathDataTest, CrossPointMovesToTheRectangleBorder) {
  struct Case {
    int dir;
    float x, z;
  };
  // From (2, 3) inside [0, 10] x [0, 5].
  const Case cases[] = {{Directions::N, 2, 5},  {Directions::E, 10, 3}, {Directions::S, 2, 0},
                        {Directions::W, 0, 3},  {Directions::NE, 4, 5}, {Directions::SE, 5, 0},
                        {Directions::SW, 0, 1}, {Directions::NW, 0, 5}};
  for (const Case& c : cases) {
    // GetCrossPoint changes x and z in place, so each case starts afresh. A diagonal stops at the
    // nearer border: going NE from (2, 3) there are 8 cells to the right and 2 up, so it moves 2
    // and ends at (4, 5).
    float x = 2, z = 3;
    MapPathUtil::GetCrossPoint(0, 10, 0, 5, c.dir, x, z);
    EXPECT_FLOAT_EQ(x, c.x) << c.dir;
    EXPECT_FLOAT_EQ(z, c.z) << c.dir;
  }
  // The factor is the reciprocal of the line width: 1 / 0.2 = 5 and 1 / 0.11 = 9.0909.
  EXPECT_FLOAT_EQ(MapPathUtil::GetXFactor(0.2f), 5.0f);
  EXPECT_NEAR(MapPathUtil::GetXFactor(0.11f), 9.0909f, 1e-3);
  EXPECT_FLOAT_EQ(MapPathUtil::PathMatSetting("t", 256, 64).GetXFactor(0.5f), 0.5f);
}

}  // namespace
