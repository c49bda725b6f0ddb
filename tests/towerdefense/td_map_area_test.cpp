#include "towerdefense/td_map_area.h"

#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/scene/object_graph.h"
#include "support/frame_driver.h"

namespace {

// The half extents come from the template; the object's height and the area's own size decide
// nothing but x and z, and every point lies on the ground.
TEST(TDMapArea, AuthoredHalfExtentsBoundRandomPointsOnTheGround) {
  testsupport::FrameDriver driver;
  auto graph = engine::ObjectGraph::Parse(R"({"objects": [{"name": "enter_1",
      "transform": {"position": [10, 3, 20]},
      "components": [{"type": "TDMapArea", "fields": {"_x": 2.0, "_z": 1.0}}]}]})");
  ASSERT_TRUE(graph);
  engine::GameObject* go = engine::Instantiate(*graph);
  ASSERT_TRUE(go);
  auto* area = go->GetComponent<TDMapArea>();
  ASSERT_TRUE(area);
  EXPECT_FLOAT_EQ(area->X(), 2);
  EXPECT_FLOAT_EQ(area->Z(), 1);

  engine::Random::InitState(7);
  float minX = 100, maxX = -100, minZ = 100, maxZ = -100;
  for (int i = 0; i < 2000; ++i) {
    engine::Vector3 p = area->RandomPos();
    ASSERT_EQ(p.y, 0);
    ASSERT_GE(p.x, 8);
    ASSERT_LE(p.x, 12);
    ASSERT_GE(p.z, 19);
    ASSERT_LE(p.z, 21);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  // Both draws span the whole range, independently (not one number used twice).
  EXPECT_LT(minX, 8.1f);
  EXPECT_GT(maxX, 11.9f);
  EXPECT_LT(minZ, 19.05f);
  EXPECT_GT(maxZ, 20.95f);
}

TEST(TDMapArea, AMadeAreaIsTwoByTwoAroundItsObjectAndFollowsItWhenMoved) {
  testsupport::FrameDriver driver;
  auto* area = engine::GameObject::Create("exit")->AddComponent<TDMapArea>();
  EXPECT_FLOAT_EQ(area->X(), 1);
  EXPECT_FLOAT_EQ(area->Z(), 1);
  area->transform()->set_position({-5, 0, 4});
  for (int i = 0; i < 200; ++i) {
    engine::Vector3 p = area->RandomPos();
    ASSERT_GE(p.x, -6);
    ASSERT_LE(p.x, -4);
    ASSERT_GE(p.z, 3);
    ASSERT_LE(p.z, 5);
  }
}

}  // namespace
