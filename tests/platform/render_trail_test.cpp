// Trail renderers keep the points their objects moved through, on the frame clock: a point is
// recorded once the object is far enough from the newest one, points drop once older than the
// trail's time, and scripts read and steer the trail.
#include <gtest/gtest.h>

#include <vector>

#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::TrailRenderer;
using engine::Vector3;

// Frames of a quarter second: times and ages are exact in binary.
constexpr double kDt = 0.25;

std::vector<float> Xs(const TrailRenderer& trail) {
  std::vector<float> xs;
  for (int i = 0; i < trail.positionCount(); ++i) xs.push_back(trail.GetPosition(i).x);
  return xs;
}

class TrailRendererTest : public ::testing::Test {
 protected:
  TrailRenderer* MakeTrail(const char* name) {
    GameObject* go = GameObject::Create(name);
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.5f;
    return trail;
  }
  void MoveAndStep(TrailRenderer* trail, float x) {
    trail->transform()->set_position({x, 0, 0});
    driver.Step(1, kDt);
  }

  testsupport::FrameDriver driver;
};

TEST_F(TrailRendererTest, RecordsFarEnoughPositionsAndDropsPointsOlderThanItsTime) {
  TrailRenderer* trail = MakeTrail("Trail");
  struct Frame {
    float x;  // where the object is during the frame (frame n runs at time n / 4)
    std::vector<float> points;
  };
  const std::vector<Frame> frames = {
      {0.0f, {0}},                 // the first position is always recorded (time 0.25)
      {0.25f, {0}},                // 0.25 from the newest point: too close
      {0.75f, {0, 0.75f}},         // 0.75 away (time 0.75)
      {0.75f, {0, 0.75f}},         // standing still records nothing
      {1.25f, {0, 0.75f, 1.25f}},  // exactly the minimum distance counts; 0 is exactly 1 s old: kept
      {1.25f, {0.75f, 1.25f}},     // 0 is 1.25 s old: dropped
      {1.25f, {0.75f, 1.25f}},     // 0.75 is exactly 1 s old: kept
      {1.25f, {1.25f}},            // 0.75 dropped
      {1.25f, {1.25f}},
      {1.25f, {}},     // the trail empties while the object stands still
      {3.0f, {3.0f}},  // and starts again once it moves
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    MoveAndStep(trail, frames[i].x);
    EXPECT_EQ(Xs(*trail), frames[i].points) << "frame " << i + 1;
  }
}

TEST_F(TrailRendererTest, EmittingDisabledAndInactiveTrailsAndClear) {
  TrailRenderer* trail = MakeTrail("Trail");
  MoveAndStep(trail, 0);
  MoveAndStep(trail, 1);
  ASSERT_EQ(Xs(*trail), (std::vector<float>{0, 1}));

  // Not emitting: nothing new, but the old points still age out.
  trail->emitting = false;
  MoveAndStep(trail, 2);
  MoveAndStep(trail, 3);
  MoveAndStep(trail, 4);
  EXPECT_EQ(Xs(*trail), (std::vector<float>{0, 1}));
  MoveAndStep(trail, 5);  // time 1.5: the point of time 0.25 is over a second old
  EXPECT_EQ(Xs(*trail), (std::vector<float>{1}));
  trail->emitting = true;

  // A disabled renderer or an inactive object neither records nor ages.
  trail->enabled = false;
  MoveAndStep(trail, 6);
  MoveAndStep(trail, 6.5f);
  EXPECT_EQ(Xs(*trail), (std::vector<float>{1}));
  trail->enabled = true;
  trail->gameObject()->SetActive(false);
  MoveAndStep(trail, 7);
  EXPECT_EQ(Xs(*trail), (std::vector<float>{1}));
  trail->gameObject()->SetActive(true);
  MoveAndStep(trail, 8);  // running again: the stale point drops, the current position is recorded
  EXPECT_EQ(Xs(*trail), (std::vector<float>{8}));

  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  MoveAndStep(trail, 8);  // the same place as before the clear is a new first point
  EXPECT_EQ(Xs(*trail), (std::vector<float>{8}));

  // A shorter time takes effect at the next step.
  MoveAndStep(trail, 9);
  trail->time = 0.1f;
  MoveAndStep(trail, 10);
  EXPECT_EQ(Xs(*trail), (std::vector<float>{10}));
}

TEST_F(TrailRendererTest, TrailsFollowWorldPositionsAndSurviveOthersBeingDestroyed) {
  TrailRenderer* first = MakeTrail("First");
  TrailRenderer* second = MakeTrail("Second");
  TrailRenderer* third = MakeTrail("Third");
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->set_position({0, 10, 0});
  third->transform()->SetParent(parent->transform(), false);
  driver.Step(1, kDt);
  EXPECT_EQ(third->GetPosition(0), (Vector3{0, 10, 0}));  // world, not local, positions

  GameObject::DestroyImmediate(first->gameObject());
  second->transform()->set_position({2, 0, 0});
  third->transform()->set_localPosition({2, 0, 0});
  driver.Step(1, kDt);
  EXPECT_EQ(Xs(*second), (std::vector<float>{0, 2}));
  EXPECT_EQ(third->GetPosition(1), (Vector3{2, 10, 0}));

  std::vector<Vector3> all;
  EXPECT_EQ(second->GetPositions(all), 2);
  EXPECT_EQ(all, (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}}));

  testsupport::LogCapture log;
  EXPECT_EQ(second->GetPosition(2), Vector3{});
  EXPECT_EQ(second->GetPosition(-1), Vector3{});
  EXPECT_EQ(log.count("TrailRenderer.GetPosition index"), 2u);
}

TEST_F(TrailRendererTest, ScriptsReadAndSteerTheTrail) {
  using namespace engine::lua;
  LuaState& s = LuaClient::CreateMainState();
  s.Register(EngineBindList());
  s.OpenLibraries();
  TrailRenderer* trail = MakeTrail("Trail");
  trail->transform()->set_position({1, 2, 3});
  driver.Step(1, kDt);
  s.SetGlobal("trail", ObjectValue(static_cast<engine::Object*>(trail)));
  auto r = s.DoString(R"(
    local p = trail:GetPosition(0)
    local before = trail.positionCount
    trail.time = 2
    trail.minVertexDistance = 0.25
    trail.emitting = false
    trail:Clear()
    return before, p.x, p.y, p.z, trail.positionCount, trail.time, trail.minVertexDistance, trail.emitting)",
                      "test");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (std::vector<LuaValue>{LuaValue(1), LuaValue(1.0), LuaValue(2.0), LuaValue(3.0), LuaValue(0),
                                       LuaValue(2.0), LuaValue(0.25), LuaValue(false)}));
  EXPECT_EQ(trail->time, 2);
  EXPECT_EQ(trail->minVertexDistance, 0.25f);
  EXPECT_FALSE(trail->emitting);
  LuaClient::DisposeMainState();
}

}  // namespace
