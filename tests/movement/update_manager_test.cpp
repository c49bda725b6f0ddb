/*
 * Steps UpdateManager through frames of chosen length and counts how often its force list and its
 * drawer list run. The manager gathers frame time while a main camera exists. Once 0.125 s have
 * gathered, a window that differs from the remembered one runs both lists and restarts the time;
 * an unchanged window runs just the force list and lets the time stand. Tests move the window by
 * writing MinX, MinZ or Size before a frame.
 */
#include "movement/update_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "support/debug_log_on.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using MarchSimulator::UpdateManager;

struct Counter {
  int runs = 0;
  bool fail = false;
  void Run() {
    // Counted before the throw, so a failing run still shows in runs.
    ++runs;
    if (fail) throw std::runtime_error("drawer failed");
  }
  // Two actions bound to the same Counter compare equal, which is how a later registration or
  // removal finds the entry. The Counter must stay in place while it is listed.
  UpdateManager::Action action() { return UpdateManager::Action::Bind(this, &Counter::Run); }
};

class UpdateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tagged camera has to exist before the first frame, as no time gathers without it.
    camera_ = engine::GameObject::Create("Main Camera");
    camera_->set_tag("MainCamera");
    camera_->AddComponent<engine::Camera>();
    hub_ = UpdateManager::Instance();
    hub_->RegistForceUpdate(force_.action());
    hub_->RegistUpdate(drawer_.action());
  }
  // One frame; returns how often each list ran in it.
  std::pair<int, int> Frame(double dt) {
    const int f = force_.runs, d = drawer_.runs;
    frames_.Step(1, dt);
    return {force_.runs - f, drawer_.runs - d};
  }

  testsupport::FrameDriver frames_;
  engine::GameObject* camera_ = nullptr;
  UpdateManager* hub_ = nullptr;
  Counter force_, drawer_;
};

TEST_F(UpdateManagerTest, MadeOnFirstUseOnItsOwnPersistentObject) {
  EXPECT_EQ(UpdateManager::Instance(), hub_);
  engine::GameObject* object = engine::GameObject::Find("UpdateManager");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetComponent<UpdateManager>(), hub_);
  engine::Object::Destroy(object);
  // The destroyed object is gone only after a frame has run, so Find is asked after a step.
  frames_.Step();
  EXPECT_EQ(engine::GameObject::Find("UpdateManager"), nullptr) << "not made again until used";
  UpdateManager::Instance();
  EXPECT_NE(engine::GameObject::Find("UpdateManager"), nullptr);
}

TEST_F(UpdateManagerTest, WindowStillAfterTheFirstTickRunsTheForceListEveryFrame) {
  // 0.05 s frames: 0.15 s gathered on frame 3 runs both lists (the remembered window starts at
  // -1 so even (0, 0, 0) counts as a change); then the time restarts; once 0.125 s have gathered
  // again the force list runs on every frame while the window stays still.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0},
                                                     {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Frame(0.05), expected[i]) << "frame " << i + 1;
}

TEST_F(UpdateManagerTest, WindowMovingEveryFrameRunsBothListsEveryEighthOfASecond) {
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < 9; ++i) {
    // Each tick now sees a change and restarts the time, so every round needs 3 * 0.05 = 0.15 s
    // again.
    hub_->MinX = 10 + i;
    got.push_back(Frame(0.05));
  }
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0},
                                                     {1, 1}, {0, 0}, {0, 0}, {1, 1}};
  EXPECT_EQ(got, expected);
}

TEST_F(UpdateManagerTest, DerivedWindowAndMovedFlagChangeOnlyAtADrawerRun) {
  hub_->MinX = 100;
  hub_->MinZ = 40;
  hub_->Size = 30;
  Frame(0.2);
  // Half the size is 15, the centre is (100 + 15, 40 + 15), and MaxDistance is the square, 15 *
  // 15.
  EXPECT_FLOAT_EQ(hub_->ViewSize(), 15);
  EXPECT_FLOAT_EQ(hub_->ScreenX(), 115);
  EXPECT_FLOAT_EQ(hub_->ScreenZ(), 55);
  EXPECT_FLOAT_EQ(hub_->MaxDistance(), 225);
  EXPECT_TRUE(hub_->MovedSinceLastFetch());
  // Reading the flag clears it.
  EXPECT_FALSE(hub_->MovedSinceLastFetch());
  hub_->MinX = 200;  // newer than the derived values until the next tick
  Frame(0.05);
  EXPECT_FLOAT_EQ(hub_->ScreenX(), 115);
  EXPECT_FALSE(hub_->MovedSinceLastFetch());
  Frame(0.1);
  EXPECT_FLOAT_EQ(hub_->ScreenX(), 215);
  EXPECT_TRUE(hub_->MovedSinceLastFetch());
}

TEST_F(UpdateManagerTest, NoMainCameraGathersNoTimeAndGoesOnFromWhereItWas) {
  Frame(0.1);  // 0.1 gathered
  camera_->set_tag("Untagged");
  // Five frames of 0.1 s would pass the threshold if they counted. Changing the tag is enough to
  // stop the time.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(0.1), std::make_pair(0, 0));
  camera_->set_tag("MainCamera");
  EXPECT_EQ(Frame(0.05), std::make_pair(1, 1)) << "0.1 + 0.05 passes the threshold";
}

TEST_F(UpdateManagerTest, RegistrationKeepsOneEntryAtTheEnd) {
  Counter other;
  hub_->RegistUpdate(other.action());
  // Registering again moves the entry behind other; the second call finds it already last and adds
  // no duplicate.
  hub_->RegistUpdate(drawer_.action());
  hub_->RegistUpdate(drawer_.action());
  const auto listed = hub_->drawerList().callbacks();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.back(), drawer_.action());
  hub_->UnRegistUpdate(Counter{}.action());  // not present
  EXPECT_EQ(hub_->drawerList().size(), 2u);
  hub_->UnRegistForceUpdate(force_.action());
  EXPECT_TRUE(hub_->forceList().empty());
}

TEST_F(UpdateManagerTest, AThrowingDrawerIsLoggedAndTheRestOfTheTickStillRuns) {
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  Counter failing, after;
  failing.fail = true;
  hub_->RegistUpdate(failing.action());
  hub_->RegistUpdate(after.action());
  Frame(0.2);
  EXPECT_EQ(failing.runs, 1);
  EXPECT_EQ(after.runs, 1);
  EXPECT_TRUE(log.contains("drawer failed"));
  EXPECT_TRUE(hub_->MovedSinceLastFetch()) << "the window is remembered";
  // Had the failure kept the window from being remembered, the drawer list would run again here.
  EXPECT_EQ(Frame(0.2), std::make_pair(1, 0));
}

TEST_F(UpdateManagerTest, ADrawerRemovingItselfDoesNotMakeTheNextMissItsTurn) {
  struct SelfRemover {
    int runs = 0;
    void Run() {
      ++runs;
      UpdateManager::Instance()->UnRegistUpdate(UpdateManager::Action::Bind(this, &SelfRemover::Run));
    }
  } leaving;
  Counter next;
  // With drawer_ gone, leaving is first and next directly follows it, so a walk by plain index
  // would skip next when it slides into the freed slot.
  hub_->UnRegistUpdate(drawer_.action());
  hub_->RegistUpdate(UpdateManager::Action::Bind(&leaving, &SelfRemover::Run));
  hub_->RegistUpdate(next.action());
  Frame(0.2);
  EXPECT_EQ(leaving.runs, 1);
  EXPECT_EQ(next.runs, 1);
}

}  // namespace
