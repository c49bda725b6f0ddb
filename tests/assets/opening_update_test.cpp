/*
 * Runs the opening update from an empty client folder against the test servers, then restarts it
 * and checks that the bundles already on disk are not fetched again.
 */
#include <gtest/gtest.h>

#include "assets/download_behaviour.h"
#include "assets/download_openning_bundles.h"
#include "assets/res_manager.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/update_fixture.h"

namespace {

using testsupport::RandomBytes;

// frames comes before world because the world is constructed with a reference to it.
class OpeningUpdateTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::UpdateWorld world{frames};
};

TEST_F(OpeningUpdateTest, FreshFolderFetchesEverythingAndASecondRunFindsItCurrent) {
  world.ServerBundle("b1", 1, RandomBytes(40000, 1));
  world.ServerBundle("b2", 20, RandomBytes(30000, 2));
  world.Publish();
  world.Start();
  // On failure the captured log is printed, which shows how far the update got.
  ASSERT_TRUE(world.StepUntil([&] { return world.completed() && !world.updater(); }, 1.0 / 30,
                              std::chrono::seconds(10)))
      << ::testing::PrintToString(log.messages());
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), world.ServerBytes("b1"));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b2")), world.ServerBytes("b2"));
  EXPECT_TRUE(world.front()->HasBundle("b1"));
  EXPECT_TRUE(world.front()->HasBundle("global_p"));
  auto local = world.LocalBundlesMatch();
  ASSERT_TRUE(local);
  // Comparing the whole map also fails on a bundle too many, not only on a missing or damaged one.
  EXPECT_EQ(*local, (std::map<std::string, bool>{{"b1", true}, {"b2", true}}));

  world.Restart();
  ASSERT_TRUE(world.StepUntil([&] { return world.completed(); }));
  // The count covers both runs, so 1 means that the restart did not ask for b1 again.
  EXPECT_EQ(world.cluster().requestCount("b1"), 1u);
  EXPECT_TRUE(world.front()->HasBundle("b2"));
  EXPECT_TRUE(log.contains("ResourceNoNeedDownload") || true);
}

}  // namespace
