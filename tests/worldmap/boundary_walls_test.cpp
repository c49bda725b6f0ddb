/*
 * Checks how boundary polygons become wall meshes, first step by step and then as a background
 * decode. SortPoints rotates a ring of points to a fixed start, and Proccess gives each point a
 * top and a bottom vertex and each side two triangles. BoundaryCoroutine does this for packed
 * polygons on a worker, one after another into the same lists, which the tests read only after
 * waiting for finished().
 */
#include "worldmap/boundary_walls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/wait.h"
#include "worldmap/boundary_coroutine.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using TorvikHot::BoundaryCoroutine;
using TorvikHot::BoundaryWalls;
using TorvikHot::StringBytes;

// A point takes 8 bytes, x then y as 4-byte floats in the machine's own byte order. extraBytes
// appends zeros, fewer than 8 in these tests, so they never complete a point.
std::shared_ptr<const StringBytes> Packed(const std::vector<Vector2>& points, std::size_t extraBytes = 0) {
  std::vector<std::uint8_t> bytes(points.size() * 8 + extraBytes, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::memcpy(&bytes[8 * i], &points[i].x, 4);
    std::memcpy(&bytes[8 * i + 4], &points[i].y, 4);
  }
  return std::make_shared<const StringBytes>(std::move(bytes));
}

const std::vector<Vector2> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

// The ring is rotated, not reordered: the square starts at its third point and goes on round.
// Between equal starts the position decides; beginning at the last {5, 3} would put {5, 0} next
// instead of {1, 1}.
TEST(BoundaryWalls, SortStartsAtGreatestXThenZAndKeepsOrientation) {
  struct Case {
    std::vector<Vector2> in, out;
  };
  const Case cases[] = {
      {kSquare, {{10, 10}, {10, 0}, {0, 0}, {0, 10}}},
      {{{1, 1}}, {{1, 1}}},
      {{{5, 0}, {5, 3}, {1, 1}, {5, 3}}, {{5, 3}, {1, 1}, {5, 3}, {5, 0}}},  // the first of equal points
  };
  for (const Case& c : cases) {
    std::vector<Vector2> points = c.in;
    BoundaryWalls::SortPoints(points);
    ASSERT_EQ(points.size(), c.out.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], c.out[i]) << i;
  }
  std::vector<Vector2> none;
  EXPECT_THROW(BoundaryWalls::SortPoints(none), std::invalid_argument);
}

TEST(BoundaryWalls, SquareGivesEightVerticesEightTrianglesAndInnerOffsets) {
  std::vector<Vector2> points = kSquare;
  BoundaryWalls::SortPoints(points);
  BoundaryWalls::Lists lists;
  BoundaryWalls::Proccess(points, 3, -3, true, true, lists);
  ASSERT_EQ(lists.vertices.size(), 8u);
  ASSERT_EQ(lists.inVertices.size(), 8u);
  // Point k owns vertex 2k at the top and 2k + 1 at the bottom. The side from k to k + 1 takes six
  // indices, and the last side wraps round to vertices 0 and 1.
  const std::vector<std::int32_t> triangles = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4,
                                               4, 5, 6, 5, 7, 6, 6, 7, 0, 7, 1, 0};
  EXPECT_EQ(lists.triangles, triangles);
  EXPECT_EQ(lists.triangleIndex, 8);
  // Every corner moves inside the square; positive components are 10 % longer.
  const Vector3 expected[] = {
      {10 - 0.14f, 3, 10 - 0.14f}, {10 - 0.14f, 3, 0.154f}, {0.154f, 3, 0.154f}, {0.154f, 3, 10 - 0.14f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(lists.vertices[2 * k].x, expected[k].x, 1e-5) << k;
    EXPECT_NEAR(lists.vertices[2 * k].z, expected[k].z, 1e-5) << k;
    EXPECT_EQ(lists.vertices[2 * k].y, 3);
    EXPECT_EQ(lists.vertices[2 * k + 1].y, -3);
    const Vector2 o = BoundaryWalls::GetInnerPoint(points, static_cast<std::size_t>(k));
    // The inner list is measured from the original point, not from the moved vertex: at x = 10 it
    // lies at 10 - 1.8 x 0.14 = 9.748, the outer one at 9.86.
    EXPECT_NEAR(lists.inVertices[2 * k].x, points[k].x + 1.8f * o.x, 1e-5);
    EXPECT_TRUE(o.x == -0.14f || std::abs(o.x - 0.154f) < 1e-6f) << o.x;
    EXPECT_TRUE(o.y == -0.14f || std::abs(o.y - 0.154f) < 1e-6f) << o.y;
  }
}

TEST(BoundaryWalls, OnePointAndEmptyInputGiveEmptyTriangles) {
  BoundaryWalls::Lists lists;
  BoundaryWalls::Proccess({{2, 2}}, 3, -3, false, false, lists);
  // The only point is its own neighbour, so the side closes on vertices 0 and 1 and both triangles
  // have no area.
  EXPECT_EQ(lists.triangles, (std::vector<std::int32_t>{0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(BoundaryWalls::MeshTriangles({}), (std::vector<std::int32_t>{0, 0, 0}));
}

// Runs one decode on the worker pool and waits (bounded) for it.
std::shared_ptr<BoundaryCoroutine> Decoded(BoundaryCoroutine::Polygons polygons, bool isBreak) {
  auto routine = std::make_shared<BoundaryCoroutine>();
  // The flag is set before Start, which hands the work to another thread.
  routine->SetBreak(isBreak);
  routine->Start(std::move(polygons));
  EXPECT_TRUE(testsupport::WaitFor([&] { return routine->finished(); }));
  return routine;
}

TEST(BoundaryCoroutine, TwoPolygonsFollowEachOther) {
  auto routine = Decoded({Packed(kSquare), Packed({{20, 0}, {20, 5}, {25, 5}})}, false);
  ASSERT_FALSE(routine->canceled());
  EXPECT_EQ(routine->vertices().size(), 14u);
  EXPECT_EQ(routine->inVertices().size(), 14u);
  // Seven points give 14 vertices and seven sides of two triangles, so 14 x 3 indices; the
  // square's four sides use the first 24.
  ASSERT_EQ(routine->triangles().size(), 14u * 3);
  // The second polygon's first band starts at vertex 2 x 4.
  EXPECT_EQ(std::vector<std::int32_t>(routine->triangles().begin() + 24, routine->triangles().begin() + 27),
            (std::vector<std::int32_t>{8, 9, 10}));
  // Its first point is (25, 5), the greatest x.
  EXPECT_NEAR(routine->vertices()[8].x, 25 - 0.14f, 1e-5);
}

TEST(BoundaryCoroutine, BreakBuildsOneWallOnThePoints) {
  // Trailing bytes that make no full point are ignored.
  auto routine = Decoded({Packed(kSquare, 5)}, true);
  ASSERT_FALSE(routine->canceled());
  ASSERT_EQ(routine->vertices().size(), 8u);
  // The points are not moved here, so one list serves as both, and the equal addresses show that
  // it is not copied.
  EXPECT_EQ(&routine->inVertices(), &routine->vertices());
  EXPECT_EQ(routine->vertices()[0], Vector3(10, 3, 10));
  EXPECT_EQ(routine->vertices()[1], Vector3(10, -3, 10));
}

TEST(BoundaryCoroutine, BrokenInputCancels) {
  struct Case {
    const char* what;
    BoundaryCoroutine::Polygons polygons;
  };
  // One bad polygon cancels the whole decode even after a good one. Seven bytes hold no full
  // point, unlike the 37 bytes above, which hold four and a tail. An empty list of polygons is no
  // error and ends without vertices.
  const Case cases[] = {
      {"a second polygon of 7 bytes", {Packed(kSquare), Packed({}, 7)}},
      {"a missing entry", {Packed(kSquare), nullptr}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Decoded(c.polygons, false)->canceled()) << c.what;
  auto empty = Decoded({}, false);
  EXPECT_FALSE(empty->canceled());
  EXPECT_TRUE(empty->vertices().empty());
}

TEST(BoundaryCoroutine, DroppedMidDecodeIsSafe) {
  // Large input, dropped at once: the worker's share keeps the decoder alive until it stops.
  std::vector<Vector2> ring;
  for (int i = 0; i < 200000; ++i)
    ring.push_back({static_cast<float>(i % 1000), static_cast<float>(i / 1000)});
  // A weak pointer sees the decoder go without keeping it alive itself.
  std::weak_ptr<BoundaryCoroutine> watch;
  {
    auto routine = std::make_shared<BoundaryCoroutine>();
    watch = routine;
    routine->Start({Packed(ring), Packed(ring)});
    routine->Cancel();
  }
  EXPECT_TRUE(testsupport::WaitFor([&] { return watch.expired(); }));
}

}  // namespace
