#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movement/march_fixture.h"
#include "platform/scene/game_object.h"
#include "support/log_capture.h"

namespace {

using engine::Vector3;
using MarchSimulator::PathDrawer;
using MarchSimulator::PathExecutorMine;
using MarchSimulator::PathExecutorOthers;
using marchtest::MarchTest;

using Ints = std::vector<std::int32_t>;

class PathDrawerTest : public MarchTest {
 protected:
  PathDrawer* Draw(const Ints& pt, bool mine, bool spy = false, const Ints& ends = {1, 2}) {
    return MapPathUtil::Draw(pt, ends, mine, spy);
  }
};

void ExpectPoints(const std::vector<Vector3>& got, const std::vector<Vector3>& expected,
                  const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].z, expected[i].z, 1e-4) << what << " point " << i;
  }
}

TEST_F(PathDrawerTest, DrawMakesANamedDrawerFromTheSampleTemplate) {
  MoveWindow(0, 0, 40);
  PathDrawer* d = Draw({10, 20, 10, 25}, true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->gameObject()->name(), "Path_72101595980498522");
  EXPECT_EQ(d->transform()->parent()->gameObject()->name(), "Paths");
  engine::LineRenderer* line = d->PathRenderer();
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->widthMultiplier, 0.2f);
  ASSERT_FALSE(line->sharedMaterials.empty());
  EXPECT_TRUE(line->sharedMaterials[0]->HasProperty("_XFactor"));
  engine::MaterialPropertyBlock block;
  line->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_XFactor"), 5.0f);
  EXPECT_FLOAT_EQ(block.GetFloat("_Speed"), -8.0f);
  // Computed once at once: the whole line is in view.
  EXPECT_TRUE(d->IsVisible());
  ExpectPoints(Points(d), {{10.5f, 0, 20.5f}, {10.5f, 0, 25.5f}}, "own line");

  d->set_Speed(2);
  line->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_Speed"), -16.0f);
  // Other players' lines are thinner and round their corners.
  PathDrawer* other = Draw({10, 20, 10, 25}, false);
  EXPECT_NEAR(other->PathRenderer()->widthMultiplier, 0.11f, 1e-6);
  EXPECT_EQ(other->PathRenderer()->numCornerVertices, 3);
  other->PathRenderer()->GetPropertyBlock(block);
  EXPECT_NEAR(block.GetFloat("_XFactor"), 9.0909f, 1e-3);
}

TEST_F(PathDrawerTest, OwnMarchShowsTheRunsBetweenTheFirstAndLastInView) {
  // East 40, north 20, west 40: the middle run leaves a window that holds both ends.
  MoveWindow(0, 0, 10);
  PathDrawer* d = Draw({0, 0, 40, 0, 40, 20, 0, 20}, true);
  // Centre (5, 5), radius 5: only the first run touches the circle.
  ASSERT_TRUE(d->IsVisible());
  EXPECT_EQ(Points(d).size(), 4u);  // start and three curve points
  // A window around both ends' columns: the first and last runs are in view, the middle is not.
  MoveWindow(0, 0, 21);  // centre (10.5, 10.5), radius 10.5
  EXPECT_EQ(Points(d).size(), 2u + 6 * 2);
  auto* executor = dynamic_cast<PathExecutorMine*>(d->executer().get());
  ASSERT_NE(executor, nullptr);
  EXPECT_EQ(executor->_sIndex, 0);
  EXPECT_EQ(executor->_eIndex, 14);
  // Out of view: hidden.
  MoveWindow(500, 500, 10);
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(d->Active());
  EXPECT_EQ(Points(d).size(), 0u);
}

TEST_F(PathDrawerTest, OtherMarchDrawsOnlyOnceSplitAndKeepsItsOwnSplit) {
  MoveWindow(0, 0, 40);
  PathDrawer* a = Draw({2, 2, 30, 2}, false);
  PathDrawer* b = Draw({2, 2, 30, 2}, false);  // the same id: shared data
  ASSERT_EQ(a->executer()->Data(), b->executer()->Data());
  driver.Step(1, 0.125);
  EXPECT_EQ(Points(a).size(), 0u);  // no position yet: the template's empty line
  a->SetDLineStart(10, 0.5f, 2.5f);
  b->SetDLineStart(20, 0, 2.5f);
  driver.Step(1, 0.125);  // the force list runs on every paced tick
  ExpectPoints(Points(a), {{2.5f, 0, 2.5f}, {10, 0.5f, 2.5f}, {30.5f, 0, 2.5f}}, "a");
  ExpectPoints(Points(b), {{2.5f, 0, 2.5f}, {20, 0, 2.5f}, {30.5f, 0, 2.5f}}, "b");
  // The shared data is untouched by either split.
  const auto* data = static_cast<const MarchSimulator::PathDataOthers*>(a->executer()->Data());
  EXPECT_FLOAT_EQ(data->LineFrom->ToX, 30.5f);
  EXPECT_FLOAT_EQ(data->LineTo->FromX, 2.5f);
  // A window holding only the part after the position: two points of that half.
  MoveWindow(15, 0, 10);
  // Its heights run from the position's 0.5 down to the end's 0.
  ExpectPoints(Points(a), {{15, 0.5f - 0.5f * 5 / 20.5f, 2.5f}, {25, 0.5f - 0.5f * 15 / 20.5f, 2.5f}},
               "a, second half only");
  MoveWindow(0, 100, 10);
  EXPECT_FALSE(a->IsVisible());
}

TEST_F(PathDrawerTest, ScoutLineIsClippedToTheSquare) {
  struct Case {
    const char* what;
    int minX, minZ, size;
    bool visible;
    std::vector<Vector3> points;
  };
  PathDrawer* d = Draw({2, 2, 12, 12}, false, true);
  const Case cases[] = {
      {"inside", 0, 0, 20, true, {{2.5f, 0, 2.5f}, {12.5f, 0, 12.5f}}},
      {"through", 5, 5, 4, true, {{5, 0, 5}, {9, 0, 9}}},
      {"outside", 20, 0, 5, false, {}},
  };
  for (const Case& c : cases) {
    MoveWindow(c.minX, c.minZ, c.size);
    EXPECT_EQ(d->IsVisible(), c.visible) << c.what;
    ExpectPoints(Points(d), c.points, c.what);
  }
}

TEST_F(PathDrawerTest, InactiveDrawerKeepsItsLineAndColourWritesOnce) {
  MoveWindow(0, 0, 20);
  PathDrawer* d = Draw({2, 2, 12, 12}, false, true);
  d->set_Active(false);
  MoveWindow(5, 5, 4);
  ExpectPoints(Points(d), {{2.5f, 0, 2.5f}, {12.5f, 0, 12.5f}}, "frozen");
  d->set_Active(true);
  MoveWindow(5, 5, 5);
  ExpectPoints(Points(d), {{5, 0, 5}, {10, 0, 10}}, "resumed");

  d->set_Color(engine::Color(1, 0, 0, 1));
  d->PathRenderer()->startColor = engine::Color::black();  // a write of the same colour leaves this
  d->set_Color(engine::Color(1, 0, 0, 1));
  EXPECT_EQ(d->PathRenderer()->startColor, engine::Color::black());
  EXPECT_EQ(d->PathRenderer()->endColor, engine::Color(1, 0, 0, 1));
}

TEST_F(PathDrawerTest, DestroyedDrawerLeavesTheHub) {
  MoveWindow(0, 0, 20);
  PathDrawer* own = Draw({2, 2, 12, 12}, true);
  PathDrawer* other = Draw({2, 2, 12, 12}, false);
  EXPECT_EQ(hub().drawerList().size(), 1u);
  EXPECT_EQ(hub().forceList().size(), 1u);
  own->DestroySelf();
  other->DestroySelf();
  driver.Step(1, 0.125);
  EXPECT_EQ(hub().drawerList().size(), 0u);
  EXPECT_EQ(hub().forceList().size(), 0u);
  EXPECT_EQ(MarchSimulator::PathData::CacheSize(), 2u);  // the data stays cached
}

TEST_F(PathDrawerTest, RefusedInputMakesNothing) {
  testsupport::LogCapture log;
  const std::size_t paths = engine::GameObject::Find("Paths") ? 1 : 0;
  EXPECT_EQ(Draw({1, 1}, true), nullptr);
  EXPECT_EQ(Draw({1, 1, 1, 1}, true), nullptr);
  EXPECT_EQ(Draw({1, 1, 3, 2}, true), nullptr);
  EXPECT_EQ(Draw({1, 1, 2, 2, 3}, true), nullptr);
  EXPECT_EQ(log.count("MapPathUtil.Draw: "), 3u);
  EXPECT_THROW(Draw({1, 1, 2, 2}, true, false, {1}), std::invalid_argument);
  EXPECT_EQ(engine::GameObject::Find("Paths") ? 1u : 0u, paths);
  EXPECT_EQ(MarchSimulator::PathData::CacheSize(), 0u);
}

TEST_F(PathDrawerTest, MissingTemplateIsTheCallersError) {
  catalogue = std::make_shared<TorvikHot::AssetsRes::FullManifest>();
  UseCatalogue();
  driver.Step();
  MapPathUtil::ResetForTests();
  EXPECT_THROW(Draw({1, 1, 2, 2}, true), std::runtime_error);
}

}  // namespace
