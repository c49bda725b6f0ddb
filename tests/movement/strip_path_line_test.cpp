/*
 * Checks the ribbon geometry that PathLine writes and how ribbons share the vertex arrays of one
 * RectsGroup. A test creates a line in the fixture's group, hands it points through one of the
 * Initiate forms, then reads back the line's own vertices and uv or the group's arrays. A point
 * becomes a pair of vertices, so n points give 2n vertices and n - 1 segments.
 */
#include "movement/strip_path_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/render/material.h"
#include "support/frame_driver.h"
#include "worldmap/rects_group.h"

namespace {

using engine::Vector3;

class PathLineTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver driver;
  RectsGroup* group = RectsGroup::Create(
      std::make_shared<engine::Material>("ribbon", "Unlit/Texture", 3000, engine::ShaderProperties{}), true,
      true, true, true);
};

TEST_F(PathLineTest, StraightLinesGetInnerPointsEvery2048Widths) {
  struct Case {
    float width, uScale, length;
    int points;
  } cases[] = {
      {1, 1, 5000, 3},  // (5000 / 2048 - 0.5) cut = 1 inner point
      {1, 1, 3000, 2},  // 0.96 cut = 0
      {0, 1, 5000, 2},  // width 0: no inner points, not an undefined cast
      {std::numeric_limits<float>::quiet_NaN(), 1, 5000, 2},
      {1, 1e7f, 5000, PathLine::kMaxInnerPoints + 2},  // capped, not an unbounded list
  };
  for (const Case& c : cases) {
    auto line = PathLine::Create(group, c.width, c.uScale, 1);
    line->Initiate(Vector3{0, 0, 0}, Vector3{c.length, 0, 0});
    // For the first case, 5000 / 2048 is 2.44, less 0.5 is 1.94, cut to 1; with the two ends that
    // makes 3 points, 2 segments and 6 vertices.
    EXPECT_EQ(line->Segments(), c.points - 1) << c.width << " " << c.uScale << " " << c.length;
    EXPECT_EQ(line->vertices().size(), static_cast<std::size_t>(2 * c.points));
  }
}

TEST_F(PathLineTest, TextureRunsAlongTheRibbon) {
  auto line = PathLine::Create(group, 2, 1, 0.5f);
  // u grows by distance / width, here 10 / 2 = 5 per segment, from the kept start of 0.25. v is 0
  // on the first vertex of a pair and the last Create argument on the second.
  line->Initiate({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 2.25f);
  EXPECT_FLOAT_EQ(line->startU(), 0.25f) << "only the fraction of the start is kept";
  const float expected[] = {0.25f, 5.25f, 10.25f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(line->uv()[2 * i].x, expected[i]);
    EXPECT_FLOAT_EQ(line->uv()[2 * i].y, 0);
    EXPECT_FLOAT_EQ(line->uv()[2 * i + 1].y, 0.5f);
  }
  // The whole part is cut towards zero, so the sign stays; rounding down would leave 0.5.
  line->Initiate({{0, 0, 0}, {1, 0, 0}}, -1.5f);
  EXPECT_FLOAT_EQ(line->startU(), -0.5f);
}

TEST_F(PathLineTest, JointsAreMitredOrCutAndSharpTurnsSwapTheSides) {
  // Width 2 (h = 1) along +x, then a right angle to +z: the pair lies on the bisector, h / cos 45.
  auto line = PathLine::Create(group, 2, 1, 1);
  line->Initiate({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 0);
  const auto& v = line->vertices();
  EXPECT_EQ(v[0], Vector3(0, 0, 1)) << "the first pair lies across the first segment, left first";
  EXPECT_EQ(v[1], Vector3(0, 0, -1));
  EXPECT_NEAR((v[2] - Vector3(10, 0, 0)).magnitude(), std::sqrt(2.0f), 1e-5);
  EXPECT_EQ(v[2], Vector3(9, 0, 1)) << "inner corner of the left turn";
  EXPECT_EQ(v[3], Vector3(11, 0, -1));

  // A 120-degree turn: cut with h / sin 60 and the sides swap for the rest of the ribbon.
  const float c = std::cos(120.0f * 3.14159265f / 180), s = std::sin(120.0f * 3.14159265f / 180);
  auto sharp = PathLine::Create(group, 2, 1, 1);
  sharp->Initiate({{0, 0, 0}, {10, 0, 0}, {10 + 10 * c, 0, 10 * s}, {10 + 10 * c - 10, 0, 10 * s}}, 0);
  const auto& w = sharp->vertices();
  // A mitre here would reach 1 / cos 60 = 2 from the corner; the cut stops at 1.155.
  EXPECT_NEAR((w[2] - Vector3(10, 0, 0)).magnitude(), 1 / std::sin(60.0f * 3.14159265f / 180), 1e-4);
  // After the swap the first vertex of each pair is the right side: heading -x, right is +z.
  EXPECT_GT(w[6].z, w[7].z);
  EXPECT_EQ(w[6].z - 10 * s, 1.0f);
}

TEST_F(PathLineTest, AClosedSquareEndsWhereItStarts) {
  auto line = PathLine::Create(group, 1, 1, 1);
  // Equal first and last points close the ring. The last side arrives along -z and the first
  // leaves along +x, so their left edges meet at (0.5, 0, 0.5); an open ribbon would start at (0,
  // 0, 0.5).
  line->Initiate({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {0, 0, 5}, {0, 0, 0}}, 0);
  const auto& v = line->vertices();
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[0], v[8]);
  EXPECT_EQ(v[1], v[9]);
  EXPECT_EQ(v[0], Vector3(0.5f, 0, 0.5f)) << "the start is mitred like every other corner";
}

TEST_F(PathLineTest, OnePointIsAnErrorAndLeavesTheRibbonOut) {
  auto line = PathLine::Create(group, 1, 1, 1);
  line->Initiate({{0, 0, 0}, {1, 0, 0}}, 0);
  ASSERT_TRUE(line->active());
  EXPECT_THROW(line->Initiate({{3, 0, 0}}, 0), std::invalid_argument);
  EXPECT_FALSE(line->active());
  EXPECT_TRUE(line->vertices().empty());
  // Unlike a single point, an empty list does not throw; Segments is then 0 - 1.
  line->Initiate(std::vector<Vector3>{}, 0);
  EXPECT_EQ(line->Segments(), -1);
  EXPECT_FALSE(line->active()) << "no points, no segments: it never joins";
}

TEST_F(PathLineTest, SameCountRewritesInPlaceOtherCountsMoveToTheEnd) {
  auto a = PathLine::Create(group, 1, 1, 1), b = PathLine::Create(group, 1, 1, 1);
  a->Initiate({{0, 0, 0}, {1, 0, 0}}, 0);
  b->Initiate({{0, 0, 0}, {1, 0, 0}}, 0);
  a->Initiate({{0, 0, 2}, {1, 0, 2}}, 0);
  EXPECT_EQ(a->StartIndex(), 0);
  // z 2 plus half the width shows up at once, with no late update in between.
  EXPECT_FLOAT_EQ(group->vertices()[0].z, 2.5f);
  // Three points need six vertices instead of four, so a gives up its place: b closes the gap to 0
  // and a follows b's four vertices.
  a->Initiate({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0);
  group->OnLateUpdate();
  EXPECT_EQ(group->items().back(), a);
  EXPECT_EQ(b->StartIndex(), 0);
  EXPECT_EQ(a->StartIndex(), 4);
}

TEST_F(PathLineTest, ColourAndSpeedGoToTheirChannelsAndShowAnInactiveRibbon) {
  auto line = PathLine::Create(group, 1, 1, 1);
  line->Initiate({{0, 0, 0}, {1, 0, 0}}, 0);
  EXPECT_EQ(group->uv2()[3], engine::Vector2(1, 100));
  line->set_Speed(3);
  EXPECT_EQ(group->uv2()[3], engine::Vector2(3, 100));
  line->set_active(false);
  line->set_Color({1, 0, 0, 1});
  EXPECT_TRUE(line->active());
  EXPECT_EQ(group->colors()[line->StartIndex() + 3], engine::Color(1, 0, 0, 1));
}

TEST_F(PathLineTest, BytesAreLittleEndianTriples) {
  auto line = PathLine::Create(group, 1, 1, 1);
  const float xyz[] = {0, 0, 0, 4, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(xyz), sizeof xyz);
  bytes += "xy";  // trailing bytes are ignored
  line->InitiateByBytes(bytes, 0);
  EXPECT_EQ(line->Segments(), 1);
  // The gathering calls are static, so the points belong to no line until InitiatePush hands them
  // over.
  PathLine::InitiatePrepare();
  PathLine::InitiateAdd(0, 0, 0);
  PathLine::InitiateAdd(0, 0, 1);
  PathLine::InitiateAdd(0, 0, 2);
  line->InitiatePush();
  EXPECT_EQ(line->Segments(), 2);
}

}  // namespace
