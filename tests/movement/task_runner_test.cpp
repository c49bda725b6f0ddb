#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "movement/march_fixture.h"
#include "platform/scene/game_object.h"
#include "support/log_capture.h"

namespace {

using engine::Vector3;
using MarchSimulator::PathDrawer;
using MarchSimulator::TaskRunner;
using marchtest::MarchTest;

using Ints = std::vector<std::int32_t>;

class TaskRunnerTest : public MarchTest {
 protected:
  TaskRunnerTest() { MapPathUtil::RunPathDrawersOnTask = true; }

  static PathDrawer* Draw(const Ints& pt, bool mine, bool spy = false, bool onTask = true) {
    return MapPathUtil::CreateDrawer(pt, Ints{0, 0}, mine, spy, onTask);
  }
  // A straight route of other players, one per row.
  static PathDrawer* Other(int row, bool onTask = true) {
    return Draw({0, row, 30, row}, false, false, onTask);
  }
};

TEST_F(TaskRunnerTest, FirstDrawStartsTheServiceAndAppliesOnALaterPass) {
  MoveWindow(0, 0, 40);
  EXPECT_FALSE(TaskRunner::serviceStarted());
  PathDrawer* d = Draw({2, 2, 12, 2}, false, true);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(TaskRunner::serviceStarted());
  EXPECT_EQ(TaskRunner::PendingCreations(), 1u);
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(d->executer());  // not bound before its creation is applied
  d->SetDLineStart(1, 2, 3);    // ignored: no executor yet
  Settle();
  ASSERT_TRUE(d->executer());
  EXPECT_TRUE(d->isAsync());
  EXPECT_NEAR(d->PathRenderer()->widthMultiplier, 0.11f, 1e-6);  // Init ran at the apply
  EXPECT_TRUE(d->IsVisible());
  EXPECT_EQ(Points(d).size(), 2u);
  EXPECT_EQ(TaskRunner::RegisteredCount(), 1u);
}

TEST_F(TaskRunnerTest, CreationsOfOneFrameShareATaskAndTheirCostIsMetered) {
  for (int i = 0; i < 10; ++i) Draw({0, i, 5, i}, true);
  EXPECT_EQ(TaskRunner::PendingCreations(), 10u);
  driver.Step();  // the service's first pass takes all ten into one task
  EXPECT_EQ(TaskRunner::PendingCreations(), 0u);
  EXPECT_EQ(TaskRunner::mainThreadCost(), 10);
  ASSERT_TRUE(testsupport::WaitFor([] { return TaskRunner::AllTasksDone(); }));
  driver.Step();
  // 100 for the ten applies, 10 for the own-march task their arrival starts.
  EXPECT_EQ(TaskRunner::mainThreadCost(), 10 + 100 + 10);
  EXPECT_EQ(TaskRunner::RegisteredCount(), 10u);
}

TEST_F(TaskRunnerTest, SixtyAppliesPassTheCapAndRestAFrame) {
  MoveWindow(0, 0, 100);
  for (int i = 0; i < 60; ++i) Other(i);
  driver.Step();
  ASSERT_TRUE(testsupport::WaitFor([] { return TaskRunner::AllTasksDone(); }));
  driver.Step();  // 60 + 600 > 500: the service rests right after applying
  EXPECT_EQ(TaskRunner::RegisteredCount(), 60u);
  EXPECT_EQ(TaskRunner::mainThreadCost(), 0);
  EXPECT_FALSE(TaskRunner::OthersCycleRunning());
  driver.Step();  // the next frame goes on: two chunks of 30 start
  EXPECT_TRUE(TaskRunner::OthersCycleRunning());
  EXPECT_EQ(TaskRunner::mainThreadCost(), 60);
}

TEST_F(TaskRunnerTest, ChunksAreConsecutivePiecesOfAboutThirty) {
  struct Case {
    int n;
    std::vector<std::int32_t> sizes;  // the first slots; the rest are 0
  };
  const int slots = TaskRunner::OthersTaskCount();
  ASSERT_GE(slots, 4);
  const Case cases[] = {{10, {10}}, {31, {31}}, {60, {30, 30}}, {100, {34, 33, 33}}, {119, {40, 40, 39}}};
  for (const Case& c : cases) {
    const int split = std::clamp(c.n / TaskRunner::_TYPICAL_ITEMS_PER_TASK, 1, slots);
    std::vector<std::int32_t> expected = c.sizes;
    expected.resize(static_cast<std::size_t>(slots), 0);
    EXPECT_EQ(TaskRunner::ChunkSizes(c.n, split), expected) << c.n;
  }
  // 1,000 over all slots: equal pieces up to one.
  const auto sizes = TaskRunner::ChunkSizes(1000, slots);
  EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), 1000);
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()), 1);
}

TEST_F(TaskRunnerTest, BackgroundLinesSettleToTheImmediateOnes) {
  struct Pair {
    PathDrawer* background;
    PathDrawer* immediate;
  };
  std::vector<Pair> pairs;
  auto both = [&](const Ints& pt, bool mine, bool spy) {
    pairs.push_back({Draw(pt, mine, spy, true), Draw(pt, mine, spy, false)});
  };
  MoveWindow(0, 0, 30);
  both({0, 0, 10, 0, 10, 10, 20, 20}, true, false);
  both({5, 5, 40, 40}, false, true);
  both({1, 3, 50, 3}, false, false);
  Settle();
  for (const Pair& p : pairs) {
    p.background->SetDLineStart(8, 0, 3.5f);
    p.immediate->SetDLineStart(8, 0, 3.5f);
  }
  const int windows[][3] = {{0, 0, 30}, {10, 0, 12}, {4, 4, 8}, {30, 30, 20}, {200, 200, 10}};
  for (const auto& w : windows) {
    MoveWindow(w[0], w[1], w[2]);
    Settle();
    for (const Pair& p : pairs) {
      const std::string what = p.immediate->gameObject()->name() + " at " + std::to_string(w[0]);
      EXPECT_EQ(p.background->IsVisible(), p.immediate->IsVisible()) << what;
      const auto a = Points(p.background), b = Points(p.immediate);
      ASSERT_EQ(a.size(), b.size()) << what;
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << what << " point " << i;
    }
  }
}

TEST_F(TaskRunnerTest, SplitDuringACycleWaitsForTheNext) {
  MoveWindow(0, 0, 40);
  PathDrawer* d = Other(5);
  Settle();
  // Hold a cycle open: its task is done but not yet applied while no frame runs.
  ASSERT_TRUE(TaskRunner::OthersCycleRunning());
  d->SetDLineStart(10, 0, 5.5f);
  auto* executor = static_cast<MarchSimulator::PathExecutorOthers*>(d->executer().get());
  EXPECT_TRUE(executor->hasPendingSplit());
  EXPECT_FALSE(executor->_dLineSet);
  Settle();
  EXPECT_FALSE(executor->hasPendingSplit());
  EXPECT_EQ(Points(d).size(), 3u);
}

TEST_F(TaskRunnerTest, AFailingRequestIsLoggedAndTheRestOfItsBatchApplies) {
  testsupport::LogCapture log;
  MoveWindow(0, 0, 40);
  // Ground that cannot be read far out: the route checks pass, the build on the worker fails.
  testsupport::MarchGround farEdge([](float x, float) -> float {
    if (x > 1000) throw std::out_of_range("cell outside the map");
    return 0;
  });
  PathDrawer* bad = Draw({2000, 0, 2001, 0}, true);
  PathDrawer* good = Draw({12, 12, 19, 12}, true);
  Settle();
  EXPECT_TRUE(log.contains("March path not built: cell outside the map"));
  EXPECT_FALSE(bad->IsVisible());
  EXPECT_EQ(Points(bad).size(), 0u);
  EXPECT_FALSE(bad->executer());
  EXPECT_TRUE(good->IsVisible()) << testing::PrintToString(log.messages());
  EXPECT_EQ(TaskRunner::RegisteredCount(), 1u);
}

TEST_F(TaskRunnerTest, DrawerDestroyedBeforeOrDuringItsTaskIsLeftAlone) {
  MoveWindow(0, 0, 40);
  PathDrawer* early = Other(1);
  PathDrawer* late = Other(2);
  early->DestroySelf();  // gone before its creation is applied
  driver.Step();
  Settle();
  EXPECT_EQ(TaskRunner::RegisteredCount(), 1u);
  ASSERT_TRUE(TaskRunner::OthersCycleRunning());
  // Destroyed while a task holds its executor: the task ends, nothing is applied to it.
  std::shared_ptr<MarchSimulator::PathExecutor> held = late->executer();
  late->DestroySelf();
  Settle();
  EXPECT_EQ(TaskRunner::RegisteredCount(), 0u);
  EXPECT_FALSE(held->registered);
}

// Many draws, destroys, splits and window moves in background mode at once; under ThreadSanitizer
// (make tsan) this is the test of the hand-offs between the service and its workers.
TEST_F(TaskRunnerTest, DrawsDestroysSplitsAndMovesTogether) {
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> cell(0, 60), pick(0, 99);
  std::vector<PathDrawer*> drawers;
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < 6; ++i) {
      const int x = cell(random), z = cell(random);
      const int kind = pick(random) % 3;
      drawers.push_back(Draw({x, z, x + 5, z + 5, x + 9, z + 5}, kind == 0, kind == 1));
    }
    for (PathDrawer* d : drawers)
      if (d != nullptr && pick(random) < 20) d->SetDLineStart(static_cast<float>(cell(random)), 0.1f, 3.5f);
    if (frame % 3 == 0 && !drawers.empty()) {
      const std::size_t victim = static_cast<std::size_t>(pick(random)) % drawers.size();
      if (drawers[victim] != nullptr) drawers[victim]->DestroySelf();
      drawers[victim] = nullptr;
    }
    hub().MinX = cell(random);
    hub().MinZ = cell(random);
    hub().Size = 20;
    driver.Step(1, 0.05);
  }
  std::size_t alive = 0;
  for (PathDrawer* d : drawers) alive += d != nullptr ? 1 : 0;
  // The last creations are applied over a few frames under the cost cap.
  EXPECT_TRUE(StepTasksUntil([&] { return TaskRunner::RegisteredCount() == alive; }, 100));
  EXPECT_EQ(TaskRunner::PendingCreations(), 0u);
}

}  // namespace
