// Level path lines: the rounded polyline a path draws (real renderer positions), the point counts
// for any length, replacing the points, the colour rate, and refused short paths.
#include "towerdefense/td_path_line.h"

#include <gtest/gtest.h>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "towerdefense/td_map_data.h"

namespace {

using engine::Vector3;

std::vector<TDPathPoint> Path(std::initializer_list<std::pair<float, float>> xz) {
  std::vector<TDPathPoint> points;
  for (auto [x, z] : xz) {
    TDPathPoint p;
    p._posX = static_cast<int>(x * 1000);
    p._posZ = static_cast<int>(z * 1000);
    points.push_back(p);
  }
  return points;
}

class TDPathLineTest : public ::testing::Test {
 protected:
  TDPathLineTest() {
    engine::GameObject* go = engine::GameObject::Create("TDPathLine");
    renderer = go->AddComponent<engine::LineRenderer>();
    renderer->set_sharedMaterial(
        std::make_shared<engine::Material>("line", "Custom/TD", 3000, engine::ShaderProperties{}));
    line = go->AddComponent<TDPathLine>();
    line->lineRender = renderer;
  }
  testsupport::FrameDriver driver;
  engine::LineRenderer* renderer = nullptr;
  TDPathLine* line = nullptr;
};

TEST_F(TDPathLineTest, ACornerIsRoundedWithinOneUnit) {
  line->SetPathPoints(Path({{1, 1}, {2, 1}, {6, 1}, {6, 5}}));
  EXPECT_EQ(line->startPoint1, Vector3(1, 0, 1));
  EXPECT_EQ(line->startPoint2, Vector3(2, 0, 1));
  EXPECT_EQ(line->pointList, (std::vector<Vector3>{{2, 0, 1}, {6, 0, 1}, {6, 0, 5}}));
  const auto corners = line->GetCorners();
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_EQ(corners[0].left, Vector3(5, 0, 1));
  EXPECT_EQ(corners[0].right, Vector3(6, 0, 2));
  EXPECT_EQ(corners[0].leftFar, Vector3(2, 0, 1));
  EXPECT_EQ(corners[0].rightFar, Vector3(6, 0, 5));
  const auto& drawn = renderer->GetPositions();
  ASSERT_EQ(renderer->positionCount(), 28);
  EXPECT_EQ(drawn.front(), Vector3(2, 0, 1));
  EXPECT_EQ(drawn.back(), Vector3(6, 0, 5));
  // The straight stretch stays on z = 1; the corner's arc passes its midpoint (5.75, 0, 1.25).
  EXPECT_EQ(drawn[9], Vector3(5, 0, 1));
  EXPECT_NEAR(drawn[9 + 4].x, 5.64f, 1e-5);  // t = 0.4 of the arc L, P, R
  bool passes = false;
  for (const auto& p : drawn) passes = passes || (p - Vector3(5.75f, 0, 1.25f)).sqrMagnitude() < 1e-8f;
  EXPECT_TRUE(passes);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(drawn[i].z, 1, 1e-6);
}

TEST_F(TDPathLineTest, PointCountsFollowTheCornerCount) {
  for (int n = 3; n <= 9; ++n) {
    std::vector<TDPathPoint> path;
    for (int k = 0; k <= n; ++k) {  // n line points after the first path point; a zigzag with short legs
      TDPathPoint p;
      p._posX = k * 700;
      p._posZ = (k % 2) * 2500;
      path.push_back(p);
    }
    line->SetPathPoints(path);
    ASSERT_EQ(line->pointList.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(renderer->positionCount(), 9 * (2 * n - 3) + 1) << n;
    EXPECT_EQ(renderer->GetPositions().back(), line->pointList.back());
  }
  // A short leg: the corner's side coincides with the neighbouring point.
  line->SetPathPoints(Path({{0, 0}, {0, 0}, {0.5f, 0}, {0.5f, 3}}));
  EXPECT_EQ(line->GetCorners()[0].left, Vector3(0, 0, 0));
  // A line from the origin draws like any other: its far point comes from its place.
  EXPECT_EQ(renderer->GetPositions().front(), Vector3(0, 0, 0));
  EXPECT_EQ(renderer->positionCount(), 28);
}

TEST_F(TDPathLineTest, ReplacingPointsRedrawsOrClearsTheLine) {
  // A first path of two points leaves the renderer as it was.
  renderer->set_positionCount(3);
  line->SetPathPoints(Path({{0, 0}, {4, 0}}));
  EXPECT_EQ(line->pointList.size(), 1u);
  EXPECT_EQ(renderer->positionCount(), 3);
  // Three points: the two line points drawn straight.
  line->SetPathPoints(Path({{0, 0}, {4, 0}, {4, 4}}));
  EXPECT_EQ(line->pointList, (std::vector<Vector3>{{4, 0, 0}, {4, 0, 4}}));
  EXPECT_EQ(renderer->GetPositions(), (std::vector<Vector3>{{4, 0, 0}, {4, 0, 4}}));
  line->SetPathPoints(Path({{1, 1}, {2, 1}, {6, 1}, {6, 5}}));
  EXPECT_EQ(renderer->positionCount(), 28);
  // Replaced down to two path points: the old line is not left shown.
  line->SetPathPoints(Path({{0, 0}, {1, 0}}));
  EXPECT_EQ(renderer->positionCount(), 0);
  EXPECT_EQ(line->startPoint2, Vector3(1, 0, 0));

  // Fewer than two points: an error, nothing changes.
  line->SetPathPoints(Path({{1, 1}, {2, 1}, {6, 1}}));
  EXPECT_THROW(line->SetPathPoints(Path({{3, 3}})), std::invalid_argument);
  EXPECT_THROW(line->SetPathPoints({}), std::invalid_argument);
  EXPECT_EQ(line->startPoint1, Vector3(1, 0, 1));
  EXPECT_EQ(renderer->positionCount(), 2);
}

TEST_F(TDPathLineTest, TheColourRateSetsAlphaOnTheLinesOwnMaterial) {
  auto shared = renderer->sharedMaterial();
  struct Case {
    float rate, alpha;
  };
  for (Case c : {Case{0.25f, 0.5f}, Case{0.6f, 1}, Case{-1, 0}, Case{0.5f, 1}}) {
    line->SetColorRate(c.rate);
    EXPECT_FLOAT_EQ(line->color.a, c.alpha) << c.rate;
    EXPECT_EQ(renderer->material()->GetColor("_Color"), engine::Color(0.8f, 0, 0, c.alpha)) << c.rate;
  }
  EXPECT_NE(renderer->material(), shared);  // the template's material is left alone
}

}  // namespace
