// The download scheduler's start rules, with bundle tasks whose fetches stall on a local server.
#include "assets/download_behaviour.h"

#include <gtest/gtest.h>

#include "assets/res_manager.h"
#include "contentserver/content_server.h"
#include "core/base_define.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using TorvikHot::AssetsRes::DownloadInfo;

// Builds one queue entry, using the size for both the catalogue item and the estimate. The hash
// only has to be present, since a bundle without an MD5 is refused before any fetch.
DownloadInfo Entry(const std::string& bundle, std::uint32_t priority, std::uint32_t size,
                   DownloadInfo::Type type = DownloadInfo::Type::Download) {
  DownloadInfo info;
  info.item = MyManifest::Item(bundle, priority, size);
  info.item.hash = "0123456789ABCDEF0123456789ABCDEF";
  info.type = type;
  info.estimatedSize = size;
  return info;
}

class DownloadBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(dir.str());
    engine::Application::setDataPath((dir / "none.apk").string());
    ResManager::ResetForTests();
    ASSERT_TRUE(server.Start());
    // A stalled answer keeps a started worker busy during the few frames of a test. With quick
    // answers the running counts would depend on the server's speed.
    server.SetBehaviour({.mode = contentserver::ContentMode::Stall, .stall = std::chrono::seconds(30)});
    BaseDefine::SetCDNPath(server.baseUrl());
    Reach(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    scheduler = engine::GameObject::Create("Main")->AddComponent<DownloadBehaviour>();
  }
  // The world goes before the server so that no fetch is still waiting on it, and the process-wide
  // settings are reset last.
  void TearDown() override {
    frames.ResetWorld();  // the tasks go, their fetches are cancelled
    server.Stop();
    ResManager::ResetForTests();
    BaseDefine::ResetForTests();
    engine::Application::Reset();
  }
  static void Reach(engine::NetworkReachability r) { engine::Application::setInternetReachability(r); }
  // Priorities 0 to 9 are added as required, which is why the queries below pass 9 to count
  // required tasks only.
  void Add(const DownloadInfo& info) { scheduler->AddTask(info, nullptr, nullptr, info.item.priority < 10); }
  // Keeps the order of the running list, oldest worker first. A worker without a task shows up as
  // an empty name.
  std::vector<std::string> Running() {
    std::vector<std::string> names;
    for (const auto& worker : scheduler->runningTasks())
      names.push_back(worker->task ? worker->task->BundleName() : "");
    return names;
  }

  testsupport::TempDir dir;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  contentserver::ContentServer server{dir.path()};
  DownloadBehaviour* scheduler = nullptr;
};

TEST_F(DownloadBehaviourTest, EachFrameStartsAtMostHalfTheFreeSlotsUpToTheLimit) {
  struct Case {
    engine::NetworkReachability reach;
    std::vector<std::size_t> runningPerFrame;
  };
  // Half the free slots is rounded up. On the local network 3 free slots start 2 tasks, the 1 left
  // starts 1, then the limit of 3 is reached. On carrier data the limit is 2, so 1 starts in each
  // of the first two frames.
  const Case cases[] = {
      {engine::NetworkReachability::ReachableViaLocalAreaNetwork, {2, 3, 3}},
      {engine::NetworkReachability::ReachableViaCarrierDataNetwork, {1, 2, 2}},
      {engine::NetworkReachability::NotReachable, {1, 1, 1}},  // one task waits for the network
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reach));
    // Resetting the world removes the scheduler of the previous case, so the old pointer must be
    // replaced before Add uses it.
    frames.ResetWorld();
    scheduler = engine::GameObject::Create("Main")->AddComponent<DownloadBehaviour>();
    Reach(c.reach);
    // Five tasks exceed the highest limit of 3, so the counts show the limit and not a queue that
    // ran dry.
    for (int i = 0; i < 5; ++i) Add(Entry("r" + std::to_string(i), 0, 10));
    std::vector<std::size_t> running;
    for (std::size_t frame = 0; frame < c.runningPerFrame.size(); ++frame) {
      frames.Step();
      running.push_back(scheduler->runningTasks().size());
    }
    EXPECT_EQ(running, c.runningPerFrame);
  }
}

TEST_F(DownloadBehaviourTest, RequiredQueuesFirstAndOptionalTasksWaitBehindTheOldestRequiredWorker) {
  // Added out of order, with the optional task first, so the expected order can only come from the
  // priorities.
  Add(Entry("optional", 20, 100));
  Add(Entry("r2", 2, 10));
  Add(Entry("r0", 0, 10));
  Add(Entry("r1", 1, 10));
  frames.Step(3);
  EXPECT_EQ(Running(), (std::vector<std::string>{"r0", "r1", "r2"}));
  // The task counts include running tasks, while the download size covers only what is still
  // queued: 100 for the optional task, not 130 for all four.
  EXPECT_EQ(scheduler->GetRequiredTasksCount(9), 3);
  EXPECT_EQ(scheduler->GetTotalTasksCount(), 4);
  EXPECT_EQ(scheduler->GetDownloadSize(9), 0u);  // every required task has been taken
  EXPECT_EQ(scheduler->GetDownloadSize(100), 100u);
  // Disabled (a dialog is up): nothing new starts; enabled again, the freed slot waits for the
  // optional task only while the oldest worker is on a required task.
  scheduler->set_enabled(false);
  // Takes out r1 and leaves r0 as the oldest worker, so one slot is free while a required task is
  // still in front.
  scheduler->RemoveRunning(scheduler->runningTasks()[1].get());
  frames.Step(2);
  EXPECT_EQ(Running(), (std::vector<std::string>{"r0", "r2"}));
  scheduler->set_enabled(true);
  frames.Step(2);
  EXPECT_EQ(Running(), (std::vector<std::string>{"r0", "r2"}));
  scheduler->RemoveRunning(scheduler->runningTasks()[0].get());
  // Index 0 again, because removing r0 moved r2 to the front. With no required worker left, the
  // next frame may start the optional task.
  scheduler->RemoveRunning(scheduler->runningTasks()[0].get());
  frames.Step();
  EXPECT_EQ(Running(), (std::vector<std::string>{"optional"}));
}

TEST_F(DownloadBehaviourTest, CopyDominatedRunsAndTheProgressOfARunningFetch) {
  EXPECT_TRUE(scheduler->IsDecompress(9));  // no queue at all
  Add(Entry("c1", 0, 0, DownloadInfo::Type::Decompress));
  Add(Entry("c2", 0, 0, DownloadInfo::Type::DecompressThenPatch));
  Add(Entry("d1", 1, 10));
  // Both decompress types count as copies, so the share is about 67 %.
  EXPECT_TRUE(scheduler->IsDecompress(9));  // 2 of 3 > 60 %
  Add(Entry("d2", 50, 10));
  // d2 has priority 50, above the bound of 9, so it is left out and the share stays 2 of 3. With
  // the bound at 100 it counts, and 50 % is too little.
  EXPECT_TRUE(scheduler->IsDecompress(9));
  EXPECT_FALSE(scheduler->IsDecompress(100));  // 2 of 4
  scheduler->Clear();
  EXPECT_EQ(scheduler->GetTotalTasksCount(), 0);

  Add(Entry("d1", 1, 10));
  frames.Step();
  // Set before the component is added, so that ResManager cannot start an update whose tasks would
  // mix with d1.
  ResManager::SetOpeningUpdater([](ResManager&, MyDownloadingUI*, auto) {});  // no update of its own
  auto* front = engine::GameObject::Find("Main")->AddComponent<ResManager>();
  // Without this check the zero below would prove nothing, since a bundle that is not running
  // gives 0 as well.
  ASSERT_EQ(scheduler->runningTasks().size(), 1u);
  front->GetDownloadingBundle("d1");
  EXPECT_EQ(front->GetBundleSize(), 0.0f);  // running: 0 until it has succeeded
  front->GetDownloadingBundle("other");
  EXPECT_EQ(front->GetBundleSize(), 0.0f);
}

}  // namespace
