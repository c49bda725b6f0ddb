// The opening update stopped at each of its file operations in turn, as a killed process would be:
// the next run must complete with every bundle it keeps matching its MD5 and a readable catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "assets/res_manager.h"
#include "assets/update_files.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/update_fixture.h"

namespace {

namespace UpdateFiles = TorvikHot::AssetsRes::UpdateFiles;
using testsupport::RandomBytes;

struct Killed : std::runtime_error {
  Killed() : std::runtime_error("killed") {}
};

class OpeningUpdateKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A first launch that copies out of the package ("city" is local-only there), copies and
    // patches ("bigmap"), and downloads a required and an optional bundle.
    const std::string bigmapOld = RandomBytes(120000, 31);
    std::string bigmapNew = bigmapOld;
    bigmapNew.replace(20000, 4000, RandomBytes(4000, 32));
    world.PackageBundle("city", RandomBytes(30000, 33));
    world.PackageBundle("bigmap", bigmapOld);
    world.ServerBundle("city", 2, RandomBytes(30000, 33));
    world.ServerBundle("bigmap", 2, bigmapNew);
    world.ServerPatch(bigmapOld, bigmapNew);
    world.ServerBundle("b1", 1, RandomBytes(60000, 34));
    world.ServerBundle("b2", 30, RandomBytes(50000, 35));
    world.Publish();
  }
  bool Done() { return world.completed() && !world.updater(); }
  void ExpectConsistent(const std::string& when) {
    SCOPED_TRACE(when);
    auto local = world.LocalBundlesMatch();
    ASSERT_TRUE(local) << "manifest_ does not read";
    // "city" is copied out of the package only while it is local-only (on a first launch); a rerun
    // after a catalogue was written uses the package's copy where it is.
    for (const char* bundle : {"bigmap", "b1", "b2"}) EXPECT_TRUE(local->count(bundle)) << bundle;
    for (const char* bundle : {"city", "bigmap", "b1", "b2", "global_p"})
      EXPECT_TRUE(world.front()->HasBundle(bundle)) << bundle;
    for (const auto& [bundle, matches] : *local) EXPECT_TRUE(matches) << bundle;
    for (const auto& entry : std::filesystem::directory_iterator(world.BundleFolder()))
      EXPECT_FALSE(UpdateFiles::IsLeftoverName(entry.path().filename().string())) << entry.path();
  }

  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::UpdateWorld world{frames};
};

TEST_F(OpeningUpdateKillTest, RerunAfterAKillAtEveryFileOperationCompletes) {
  int operations = 0;
  UpdateFiles::SetHookForTests([&](std::string_view, const std::string&) { ++operations; });
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  UpdateFiles::SetHookForTests(nullptr);
  ExpectConsistent("uninterrupted");
  ASSERT_GT(operations, 10);

  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("killed at file operation " + std::to_string(k));
    world.WipeClient();
    int seen = 0;
    bool killed = false;
    UpdateFiles::SetHookForTests([&](std::string_view, const std::string&) {
      // A dead process does nothing more: every later operation stops too.
      if (killed || ++seen == k) {
        killed = true;
        throw Killed();
      }
    });
    world.Start();
    ASSERT_TRUE(world.StepUntil([&] { return killed || Done(); }));
    // Frames still queued when the process died never ran; what the pool was doing may finish.
    UpdateFiles::SetHookForTests([](std::string_view, const std::string&) { throw Killed(); });
    world.WaitForQuiet();
    world.Restart();
    ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
    ExpectConsistent("rerun");
  }
}

}  // namespace
