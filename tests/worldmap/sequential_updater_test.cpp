/*
 * Checks the scheduler that calls registered steps once a frame, in one of three split lists that
 * take turns, or late in the frame. Registration goes through static functions that create the
 * scheduler object when needed. A split list runs every third frame and receives the time since
 * its own last run, so no time is lost. The turn counter for split registrations lasts for the
 * whole process, so the tests work out the expected list from its current value.
 */
#include "worldmap/sequential_updater.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_runtime.h"
#include "support/debug_log_on.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

// A callback object that records (frame, time handed over) per call.
struct Recorder {
  // Each call of step() or lateStep() below builds a new delegate. Registering, finding and
  // removing work with these because delegates of the same object and method compare equal, so a
  // recorder must not move in memory while it is listed.
  std::vector<std::pair<long, float>> calls;
  int late = 0;
  void Step(float dt) { calls.emplace_back(engine::Time::frameCount(), dt); }
  void Late() { ++late; }
  SequentialUpdater::Step step() { return SequentialUpdater::Step::Bind(this, &Recorder::Step); }
  SequentialUpdater::LateStep lateStep() { return SequentialUpdater::LateStep::Bind(this, &Recorder::Late); }
};

// Where the next split registration lands depends on every one before it in the process.
int NextSplit() { return (SequentialUpdater::lastRegistSplitIndex() + 1) % SequentialUpdater::kSplitCount; }

// Returns the first list that holds the step, or -1 if none does.
int ListOf(const SequentialUpdater::Step& step) {
  for (int i = 0; i < SequentialUpdater::kSplitCount; ++i)
    if (SequentialUpdater::Instance()->splitList(i).Contains(step)) return i;
  return -1;
}

class SequentialUpdaterTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver frames_;
};

TEST_F(SequentialUpdaterTest, UnregisteringWithNoSchedulerMakesItAndRemovesNothing) {
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  // Makes sure that no scheduler exists yet, as otherwise the log line and the new object below
  // would prove nothing.
  ASSERT_EQ(engine::GameObject::Find("SequentialUpdater"), nullptr);
  Recorder r;
  SequentialUpdater::UnRegistLateUpdate(r.lateStep());
  engine::GameObject* object = engine::GameObject::Find("SequentialUpdater");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->scene().handle, engine::SceneRuntime::persistentScene());
  EXPECT_TRUE(log.contains("SequentialUpdater work"));
  EXPECT_TRUE(SequentialUpdater::Instance()->lateUpdateList().empty());
}

TEST_F(SequentialUpdaterTest, SplitRegistrationsAreDealtOutInTurnAndMoveOnWhenRepeated) {
  Recorder a, b, c, d;
  const int first = NextSplit();
  // Four registrations over three lists bring the fourth back to where the first went.
  for (Recorder* r : {&a, &b, &c, &d}) SequentialUpdater::RegistSplitUpdate(r->step());
  EXPECT_EQ(ListOf(a.step()), first);
  EXPECT_EQ(ListOf(b.step()), (first + 1) % 3);
  EXPECT_EQ(ListOf(c.step()), (first + 2) % 3);
  EXPECT_EQ(ListOf(d.step()), first);
  // The counter stands at the fourth registration's list, so the repeat lands one further on. The
  // total of 4 below shows that the step left its old list.
  SequentialUpdater::RegistSplitUpdate(a.step());  // to the next list in turn, not back
  EXPECT_EQ(ListOf(a.step()), (first + 1) % 3);
  int listed = 0;
  for (int i = 0; i < 3; ++i) listed += static_cast<int>(SequentialUpdater::Instance()->splitList(i).size());
  EXPECT_EQ(listed, 4);
  SequentialUpdater::UnRegistSplitUpdate(a.step());
  EXPECT_EQ(ListOf(a.step()), -1);
}

TEST_F(SequentialUpdaterTest, SplitListsGetTheTimeSinceTheirOwnLastRun) {
  // Registered until one callback sits in each list, the first in list 0.
  std::vector<Recorder> recorders(5);
  std::vector<Recorder*> inList(3, nullptr);
  for (Recorder& r : recorders) {
    const int to = NextSplit();
    SequentialUpdater::RegistSplitUpdate(r.step());
    if (inList[static_cast<std::size_t>(to)] == nullptr) inList[static_cast<std::size_t>(to)] = &r;
  }
  Recorder perFrame;
  SequentialUpdater::RegistUpdate(perFrame.step());
  SequentialUpdater::RegistUpdate(perFrame.step());
  const long start = frames_.frame();
  // Four frames of different length make the sums easy to tell apart. List 0 runs in frames 1 and
  // 4 and gets 0.1, then 0.2 + 0.3 + 0.4 = 0.9. List 1 runs in frame 2 with 0.1 + 0.2 = 0.3, and
  // list 2 in frame 3 with 0.6. A per-frame step simply gets the length of the current frame.
  for (double dt : {0.1, 0.2, 0.3, 0.4}) frames_.Step(1, dt);
  auto frameOf = [&](const std::pair<long, float>& call) { return call.first - start; };
  ASSERT_EQ(inList[0]->calls.size(), 2u);
  EXPECT_EQ(frameOf(inList[0]->calls[0]), 1);
  EXPECT_NEAR(inList[0]->calls[0].second, 0.1f, 1e-6);
  EXPECT_EQ(frameOf(inList[0]->calls[1]), 4);
  EXPECT_NEAR(inList[0]->calls[1].second, 0.9f, 1e-6);
  ASSERT_EQ(inList[1]->calls.size(), 1u);
  EXPECT_EQ(frameOf(inList[1]->calls[0]), 2);
  EXPECT_NEAR(inList[1]->calls[0].second, 0.3f, 1e-6);
  ASSERT_EQ(inList[2]->calls.size(), 1u);
  EXPECT_EQ(frameOf(inList[2]->calls[0]), 3);
  EXPECT_NEAR(inList[2]->calls[0].second, 0.6f, 1e-6);
  ASSERT_EQ(perFrame.calls.size(), 4u) << "registered twice, listed once";
  EXPECT_NEAR(perFrame.calls[3].second, 0.4f, 1e-6);
}

TEST_F(SequentialUpdaterTest, AfterFrameListRunsEveryFrameAndClearEmptiesEverything) {
  Recorder r;
  SequentialUpdater::RegistLateUpdate(r.lateStep());
  // A second registration must not add a second call: three frames give three calls, not six.
  SequentialUpdater::RegistLateUpdate(r.lateStep());
  frames_.Step(3);
  EXPECT_EQ(r.late, 3);
  SequentialUpdater::RegistUpdate(r.step());
  SequentialUpdater::RegistSplitUpdate(r.step());
  // Clear comes before the new steps have seen a frame, so their empty record shows that they were
  // dropped from the per-frame and split lists.
  SequentialUpdater::Clear();
  frames_.Step(3);
  EXPECT_EQ(r.late, 3);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(SequentialUpdaterTest, ACallbackThatThrowsOrRemovesItselfLeavesTheOthersTheirTurn) {
  testsupport::DebugLogOn debug;
  testsupport::LogCapture log;
  struct Awkward {
    int runs = 0;
    void Throw(float) {
      ++runs;
      throw std::runtime_error("sprite step failed");
    }
    void Leave(float) {
      ++runs;
      SequentialUpdater::UnRegistUpdate(SequentialUpdater::Step::Bind(this, &Awkward::Leave));
    }
  } thrower, leaver;
  Recorder after;
  // The order matters. The first step removes itself while the list is being run, which must not
  // make the loop skip the next one, and the second throws, which must not end the loop before the
  // third.
  SequentialUpdater::RegistUpdate(SequentialUpdater::Step::Bind(&leaver, &Awkward::Leave));
  SequentialUpdater::RegistUpdate(SequentialUpdater::Step::Bind(&thrower, &Awkward::Throw));
  SequentialUpdater::RegistUpdate(after.step());
  frames_.Step(2);
  EXPECT_EQ(leaver.runs, 1);
  // An exception is logged and the step stays registered, so it runs and fails again in the second
  // frame.
  EXPECT_EQ(thrower.runs, 2);
  EXPECT_EQ(after.calls.size(), 2u);
  EXPECT_EQ(log.count("sprite step failed"), 2u);
}

}  // namespace
