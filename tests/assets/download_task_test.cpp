// Bundle tasks against three local content servers scripted to fail, on the hand-stepped clock.
#include "assets/download_task.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/download_behaviour.h"
#include "assets/download_openning_bundles.h"
#include "assets/res_manager.h"
#include "assets/update_files.h"
#include "core/base_define.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/ui/headless_print.h"
#include "presentation/message_box.h"
#include "presentation/ui_common.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/update_fixture.h"

namespace {

using contentserver::ContentBehaviour;
using contentserver::ContentMode;
using testsupport::RandomBytes;

const ContentBehaviour kFail{.mode = ContentMode::ServerError};
// Frame length for runs through many tries with long waits between them.
constexpr double kFrame = 0.05;

class DownloadTaskTest : public ::testing::Test {
 protected:
  // The frame times at which the servers saw each new request whose path contains `part`, until
  // `count` were seen.
  std::vector<double> RequestTimes(const std::string& part, std::size_t count, double dt) {
    std::vector<double> times;
    world.StepUntil(
        [&] {
          while (times.size() < world.cluster().requestCount(part)) times.push_back(engine::Time::time());
          return times.size() >= count;
        },
        dt);
    return times;
  }
  // Frame times at which the bundle's task began each download try and at which it took each
  // failure in, until `count` tries began: both on the main thread, so free of network latency.
  struct Tries {
    std::vector<double> started;
    std::vector<double> failed;
  };
  Tries ObserveTries(const std::string& bundle, std::size_t count, double dt) {
    Tries tries;
    const void* lastFetch = nullptr;
    int lastTry = 0;
    world.StepUntil(
        [&] {
          for (const auto& worker : world.scheduler()->runningTasks()) {
            DownLoadTask* task = worker->task.get();
            if (!task || task->BundleName() != bundle) continue;
            if (task->DownloadTry() != lastTry) {
              lastTry = task->DownloadTry();
              tries.failed.push_back(engine::Time::time());
            }
            if (task->WWWTimer() && task->WWWTimer() != lastFetch) {
              lastFetch = task->WWWTimer();
              tries.started.push_back(engine::Time::time());
            }
          }
          return tries.started.size() >= count;
        },
        dt);
    return tries;
  }
  std::vector<std::size_t> PerServer(const std::string& part) {
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < world.cluster().size(); ++i)
      counts.push_back(world.cluster()[i].requestCount(part));
    return counts;
  }
  MessageBox* TopDialog() {
    const auto& stack = UICommon::messageBoxStack();
    return stack.empty() ? nullptr : stack.back().get();
  }
  bool UpdateDone() { return world.completed() && !world.updater(); }
  std::string Tail() {
    auto lines = log.messages();
    std::string out;
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
      out += lines[i] + "\n";
    return out;
  }

  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::UpdateWorld world{frames};
};

TEST_F(DownloadTaskTest, EachKindOfServerFailureIsRetriedOnTheNextServer) {
  const ContentBehaviour failures[] = {
      {.mode = ContentMode::ServerError},
      {.mode = ContentMode::Reset},
      {.mode = ContentMode::Stall, .stall = std::chrono::seconds(20)},
      {.mode = ContentMode::WrongBytes},
  };
  world.ServerBundle("b1", 1, RandomBytes(50000, 7));
  world.Publish();
  for (const auto& failure : failures) {
    SCOPED_TRACE(static_cast<int>(failure.mode));
    world.WipeClient();
    world.cluster()[0].ClearRequests();
    world.cluster()[1].ClearRequests();
    world.cluster()[0].SetBehaviourFor("/b1", failure);
    world.Restart();
    // Tries 0 and 1 go to the first server at once; try 2 waits 2 s and goes to the second.
    ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }, 0.5, std::chrono::seconds(60))) << Tail();
    EXPECT_EQ(world.cluster()[0].requestCount("/b1"), 2u);
    EXPECT_EQ(world.cluster()[1].requestCount("/b1"), 1u);
    EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), world.ServerBytes("b1"));
    EXPECT_FALSE(std::filesystem::exists(world.LocalFile("b1") + "_raw"));
    world.cluster()[0].SetBehaviourFor("/b1", std::nullopt);
  }
}

TEST_F(DownloadTaskTest, DownloadWaitsGrowAndRotateThenTheDialogRetriesFromTryZero) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 3));
  world.Publish();
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("/b1", kFail);
  world.Start();
  auto tries = ObserveTries("b1", 6, 0.05);
  ASSERT_EQ(tries.started.size(), 6u);
  ASSERT_GE(tries.failed.size(), 5u);
  const double waits[] = {0, 2, 4, 8, 8};  // before tries 1 to 5
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double wait = tries.started[i + 1] - tries.failed[i];
    EXPECT_GE(wait, waits[i] - 1e-6);
    EXPECT_LE(wait, waits[i] + 0.11);  // the wait ends within two frames
  }
  // Tries 0, 1 on the first server, then one server further for each try.
  ASSERT_TRUE(world.StepUntil([&] { return world.cluster().requestCount("/b1") >= 6; }, 0.001));
  EXPECT_EQ(PerServer("/b1"), (std::vector<std::size_t>{3, 2, 1}));
  // The sixth failure (try 5) holds the scheduler and puts up the failure dialog.
  ASSERT_TRUE(world.StepUntil([&] { return TopDialog() != nullptr; }, 0.05));
  EXPECT_FALSE(world.scheduler()->enabled());
  EXPECT_NE(TopDialog()->titleLabel->text.find("b1"), std::string::npos);
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("/b1", std::nullopt);
  const std::size_t before = world.cluster().requestCount("/b1");
  TopDialog()->button2->OnClicked(TopDialog());  // retry
  EXPECT_TRUE(world.scheduler()->enabled());
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }, 0.05));
  // The tries start over: the next one succeeds on the server selected now.
  EXPECT_EQ(world.cluster().requestCount("/b1"), before + 1);
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), world.ServerBytes("b1"));
}

TEST_F(DownloadTaskTest, RequiredBundleAfterItsLastTryStaysInTheDialogUntilRetry) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 4));
  world.Publish();
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("/b1", kFail);
  world.Start();
  // Small frames: a fetch times out after 90 s of frame time, which long frames would reach
  // before a loaded machine's loopback answer arrives (a lost try, not a server failure).
  ASSERT_TRUE(world.StepUntil([&] { return world.cluster().requestCount("/b1") >= 20; }, kFrame));
  DownLoadTask* task = nullptr;
  ASSERT_TRUE(world.StepUntil(
      [&] {
        for (const auto& worker : world.scheduler()->runningTasks())
          if (worker->task && worker->task->WaitingForPlayer()) task = worker->task.get();
        return task != nullptr;
      },
      kFrame));
  frames.StepSeconds(120, 1.0);  // nothing more is tried behind the player's back
  EXPECT_EQ(world.cluster().requestCount("/b1"), 20u);
  EXPECT_FALSE(world.completed());
  ASSERT_NE(TopDialog(), nullptr);
  EXPECT_TRUE(log.contains("Failed to download bundle b1 after 20 tries"));
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("/b1", std::nullopt);
  TopDialog()->button2->OnClicked(TopDialog());
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }, kFrame));
  EXPECT_EQ(world.cluster().requestCount("/b1"), 21u);
}

TEST_F(DownloadTaskTest, OptionalBundleGivesUpWithoutADialog) {
  world.ServerBundle("b9", 50, RandomBytes(20000, 5));
  world.Publish();
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("/b9", kFail);
  world.Start();
  ASSERT_TRUE(
      world.StepUntil([&] { return world.completed() && world.scheduler()->totalCount() == 0; }, kFrame));
  EXPECT_EQ(world.cluster().requestCount("/b9"), 20u);
  EXPECT_TRUE(UICommon::messageBoxStack().empty());
  EXPECT_EQ(log.count("ResourceDownloadFailed"), 15u);
  EXPECT_FALSE(std::filesystem::exists(world.LocalFile("b9")));
  EXPECT_FALSE(world.front()->HasBundle("b9"));
}

TEST_F(DownloadTaskTest, PatchTriesFallThroughToADownloadAndABadFileNeverReplacesTheGoodOne) {
  const std::string v1 = RandomBytes(300000, 11);
  std::string v2 = v1;
  v2.replace(1000, 5000, RandomBytes(5000, 12));
  world.ServerBundle("b1", 1, v1);
  world.Publish();
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }));

  world.ServerBundle("b1", 1, v2);
  world.ServerPatch(v1, v2);
  world.Publish();
  // Every patch fetch fails, and the first server's full download sends wrong bytes.
  for (std::size_t i = 0; i < 3; ++i) world.cluster()[i].SetBehaviourFor("Patches/", kFail);
  world.cluster()[2].SetBehaviourFor("/b1", ContentBehaviour{.mode = ContentMode::WrongBytes});
  world.Restart();
  auto times = RequestTimes("Patches/", 4, 0.05);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_GE(times[2] - times[1], 2.0);
  EXPECT_GE(times[3] - times[2], 2.0);
  EXPECT_EQ(PerServer("Patches/"), (std::vector<std::size_t>{2, 1, 1}));
  // The download starts on the server selected last (the third), whose wrong bytes are refused.
  ASSERT_TRUE(world.StepUntil([&] { return world.cluster()[2].requestCount("/b1") >= 1; }, 0.05));
  ASSERT_TRUE(world.StepUntil([&] { return world.cluster()[2].requestCount("/b1") >= 2; }, 0.05));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v1);
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }, 0.05));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v2);
  auto local = world.LocalBundlesMatch();
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->count("b1"));
  for (const auto& [bundle, matches] : *local) EXPECT_TRUE(matches) << bundle;
}

TEST_F(DownloadTaskTest, LocalCopyIsPatchedAndThePatchFileRemoved) {
  const std::string v1 = RandomBytes(200000, 21);
  std::string v2 = v1;
  v2.insert(5000, RandomBytes(3000, 22));
  world.ServerBundle("b1", 1, v1);
  world.Publish();
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }));
  world.ServerBundle("b1", 1, v2);
  world.ServerPatch(v1, v2);
  world.Publish();
  world.cluster().Stop();
  world.cluster().Start();
  world.Restart();
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v2);
  EXPECT_EQ(world.cluster().requestCount("Patches/"), 1u);
  EXPECT_EQ(world.cluster().requestCount("/b1"), 1u);  // only the first run's download
  EXPECT_TRUE(log.contains("Patched:b1"));
  world.WaitForQuiet();  // the catalogue's last write
  for (const auto& entry : std::filesystem::directory_iterator(world.BundleFolder()))
    EXPECT_FALSE(TorvikHot::AssetsRes::UpdateFiles::IsLeftoverName(entry.path().filename().string()))
        << entry.path();
}

TEST_F(DownloadTaskTest, NoNetworkHoldsTheTriesAndShowsTheToastEveryElevenSeconds) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 6));
  world.Publish();
  std::vector<std::string> printed;
  engine::ui::SetPrintSink([&](const std::string& line) { printed.push_back(line); });
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return world.scheduler()->runningTasks().size() == 1; }));
  frames.StepSeconds(30, 0.5);
  engine::ui::SetPrintSink(nullptr);
  EXPECT_EQ(world.cluster().requestCount("/b1"), 0u);
  // Polls 1, 12 and 23 of each waiting task (the catalogue's and b1's share the counter).
  EXPECT_GE(
      std::count_if(printed.begin(), printed.end(),
                    [](const std::string& line) { return line.find("No network") != std::string::npos; }),
      3);
  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(world.StepUntil([&] { return UpdateDone(); }));
  EXPECT_EQ(world.scheduler()->maxConcurrent(), 2);
}

TEST_F(DownloadTaskTest, CatalogueItemWithoutAnMd5IsNeverFetched) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 8));
  world.Publish();
  const std::string hash = world.ServerHash("b1");
  auto& text = world.catalogueText();
  text.erase(text.find(hash), hash.size());
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return TopDialog() != nullptr; }));
  EXPECT_TRUE(log.contains("Refused bundle without an MD5 in the server catalogue: b1"));
  EXPECT_EQ(world.cluster().requestCount("/b1"), 0u);
  EXPECT_FALSE(std::filesystem::exists(world.LocalFile("b1")));
  EXPECT_FALSE(world.completed());
}

}  // namespace
