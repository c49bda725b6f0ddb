// The tower-range ring on a real camera: it grows to the range at its speed and holds, restarts
// on Show, keeps its colour, and draws through the depth effect's quad only while shown.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/render_record.h"
#include "towerdefense/td_screen_effect_tower_range.h"

namespace {

class TowerRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring = testsupport::MakeCamera("TDCamera")->gameObject()->AddComponent<TDScreenEffect_TowerRange>();
    ring->mat = material;
    ring->Hide();
  }
  float Radius() const { return material->GetFloat("_ScanRange"); }
  testsupport::FrameDriver frames;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(nullptr);
  TDScreenEffect_TowerRange* ring = nullptr;
};

TEST_F(TowerRangeTest, TheRingReachesItsRangeAfterThreeQuartersOfASecondAndHolds) {
  ring->Show(6, {2, 0.5f, -3});
  EXPECT_FLOAT_EQ(Radius(), 0);
  EXPECT_EQ(material->GetVector("_CenterPos"), (engine::Vector4{2, 0.5f, -3, 0}));
  frames.Step(5, 0.125);  // 8 units a second
  EXPECT_FLOAT_EQ(Radius(), 5);
  frames.Step(1, 0.125);  // 0.75 s
  EXPECT_EQ(Radius(), 6.0f);
  frames.Step(4, 0.125);
  EXPECT_EQ(Radius(), 6.0f);  // exactly the range, never past it
  EXPECT_EQ(testsupport::EventsOf(engine::RenderEventKind::Quad).size(), 1u);

  // A Show while shown restarts from 0 at the new centre, at the speed now set.
  ring->speed = 2;
  ring->Show(3, {0, 0, 0});
  frames.Step(1, 0.5);
  EXPECT_FLOAT_EQ(Radius(), 1);

  ring->Hide();
  frames.Step(1, 0.5);
  EXPECT_FLOAT_EQ(Radius(), 1);
  EXPECT_TRUE(testsupport::EventsOf(engine::RenderEventKind::Quad).empty());
}

TEST_F(TowerRangeTest, AZeroRangeStaysAtZeroAndTheColourSurvivesShow) {
  ring->SetColor({1, 0.5f, 0, 1});
  ring->Show(0, {1, 1, 1});
  frames.Step(3, 0.125);
  EXPECT_FLOAT_EQ(Radius(), 0);
  EXPECT_EQ(material->GetColor("_LeadColor"), (engine::Color{1, 0.5f, 0, 1}));
  ring->SetColor({0, 0, 1, 1});
  ring->Show(4, {1, 1, 1});
  EXPECT_EQ(material->GetColor("_LeadColor"), (engine::Color{0, 0, 1, 1}));
}

}  // namespace
