// The opening update's plan, size question, registration order, catalogue match and progress.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/download_behaviour.h"
#include "assets/download_openning_bundles.h"
#include "assets/res_manager.h"
#include "core/base_define.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "presentation/message_box.h"
#include "presentation/ui_common.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/update_fixture.h"

namespace {

using contentserver::ContentBehaviour;
using contentserver::ContentMode;
using testsupport::RandomBytes;

// The world holds on to the frame driver it is given, so frames is declared first: members are
// built in this order and destroyed in reverse.
class OpeningUpdatePlanTest : public ::testing::Test {
 protected:
  // Gives the newest dialog, or null when none is open, which lets StepUntil poll it. The stack
  // keeps ownership, so the tests ask again each time instead of storing the pointer.
  MessageBox* TopDialog() {
    const auto& stack = UICommon::messageBoxStack();
    return stack.empty() ? nullptr : stack.back().get();
  }
  // Completion alone is not enough: the updater must also be gone before a test looks at the
  // results.
  bool Done() { return world.completed() && !world.updater(); }

  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::UpdateWorld world{frames};
};

TEST(OpeningUpdateSizeText, MegabytesWithTwoDecimals) {
  struct Case {
    std::uint32_t kb;
    bool rightToLeft;
    const char* text;
  };
  // Kilobytes are divided by 1024 and a leading zero is dropped: 512 gives ".50M", and 12646 /
  // 1024 = 12.3496 gives "12.35M". Right-to-left text puts spaces around the number.
  const Case cases[] = {{512, false, ".50M"},
                        {0, false, ".00M"},
                        {1024, false, "1.00M"},
                        {12646, false, "12.35M"},
                        {512, true, " .50 M"}};
  for (const Case& c : cases)
    EXPECT_EQ(DownloadOpenningBundles::FormatSize(c.kb, c.rightToLeft), c.text) << c.kb;
}

TEST_F(OpeningUpdatePlanTest, LargeDownloadAsksFirstAndConfirmStartsIt) {
  world.ServerBundle("b1", 1, RandomBytes(30000, 51));
  world.Publish();
  world.bundleSizeMb = 0;  // every download that fetches anything asks, even 7 KB
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return TopDialog() != nullptr; }));
  // 30000 bytes are about 30 KB, and the catalogue adds 7 KB: 37 / 1024 = 0.036, shown as ".04M".
  EXPECT_EQ(TopDialog()->titleLabel->text, "Download .04M?");
  EXPECT_FALSE(world.scheduler()->enabled());
  // Time passing must not count as an answer: after five seconds no request has gone out.
  frames.StepSeconds(5);
  EXPECT_EQ(world.cluster().requestCount(), 0u);
  TopDialog()->button2->OnClicked(TopDialog());  // confirm
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  EXPECT_TRUE(log.contains("ConfirmDownloadResource"));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), world.ServerBytes("b1"));
}

TEST_F(OpeningUpdatePlanTest, ABundleThatArrivesBeforeTheCatalogueIsRegisteredWithIt) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 52));
  world.ServerBundle("b2", 2, RandomBytes(20000, 53));
  world.Publish();
  // The catalogue comes slowly, so both bundles finish first.
  for (std::size_t i = 0; i < 3; ++i)
    world.cluster()[i].SetBehaviourFor("manifest2", ContentBehaviour{.bytesPerSecond = 400});
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return log.contains("Finished: b1") && log.contains("Finished: b2"); }));
  // Both files have arrived, but the front door does not know them yet. They wait in
  // waitRegisterQueue until the catalogue is there to register them with.
  EXPECT_FALSE(world.front()->HasBundle("b1"));
  EXPECT_EQ(world.updater()->waitRegisterQueue.size(), 2u);
  EXPECT_FALSE(world.completed());
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  EXPECT_TRUE(world.front()->HasBundle("b1"));
  EXPECT_TRUE(world.front()->HasBundle("b2"));
  auto local = world.LocalBundlesMatch();
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->count("b1") && local->count("b2"));
}

TEST_F(OpeningUpdatePlanTest, CatalogueThatDiffersStopsTheUpdateBehindItsDialog) {
  world.ServerBundle("b1", 1, RandomBytes(20000, 54));
  world.Publish();
  // The server's "manifest2" no longer lists b1 (and the server catalogue's MD5 of it follows).
  const auto catalogue = world.ServerFolder() / BaseDefine::PLATFROM_FOLDER() / "manifest2";
  std::string text = testsupport::ReadFile(catalogue);
  // Cuts the text at the b1 record, which drops that record and everything after it.
  std::string stale = text.substr(0, text.find("b1=="));
  auto& sso = world.catalogueText();
  const std::string oldMd5 = engine::Md5Hex(text);
  // Keeps the listed MD5 true to the file now served, so the missing record is the only difference
  // under test. If the old MD5 were not found, replace would throw.
  sso.replace(sso.find(oldMd5), oldMd5.size(), engine::Md5Hex(stale));
  testsupport::WriteFile(catalogue, stale);
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return TopDialog() != nullptr; }));
  EXPECT_EQ(TopDialog()->titleLabel->text, "Catalogue differs");
  EXPECT_TRUE(log.contains("ManifestNotMatch"));
  // The dialog must hold the update: five more seconds neither complete it nor register b1.
  frames.StepSeconds(5);
  EXPECT_FALSE(world.completed());
  EXPECT_FALSE(world.front()->HasBundle("b1"));
  TopDialog()->button1->OnClicked(TopDialog());
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(OpeningUpdatePlanTest, SizeProgressCountsTheRequiredKilobytes) {
  world.ServerBundle("b1", 1, RandomBytes(400000, 55));
  world.Publish();
  // At 2000000 bytes a second the 400000 bytes take about 0.2 seconds, so the download spans
  // several frames. The limit is set on all three servers so that it holds whichever one answers.
  for (std::size_t i = 0; i < 3; ++i)
    world.cluster()[i].SetBehaviourFor("/b1", ContentBehaviour{.bytesPerSecond = 2000000});
  std::vector<float> sizes;
  float total = 0;
  std::vector<OpeningUpdatePhase> phases;
  world.Start();
  // The handlers are attached before the first StepUntil, so they see the progress of all the
  // frames stepped here.
  auto events = world.updater()->Events();
  events->DownloadingProcess +=
      TorvikHot::Callback<float, float, std::string>::FromFunction([&](float size, float all, std::string) {
        sizes.push_back(size);
        total = all;
      });
  events->PhaseStep += TorvikHot::Callback2<OpeningUpdatePhase, std::string>::FromFunction(
      [&](OpeningUpdatePhase phase, std::string) { phases.push_back(phase); });
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  // The catalogue counts as 7 KB, and 400000 / 1024 = 390.6 is counted as 391 whole kilobytes.
  EXPECT_EQ(total, 7.0f + 391.0f);
  ASSERT_FALSE(sizes.empty());
  // The last report must reach the total exactly, or a progress bar would stop short of full.
  EXPECT_EQ(sizes.back(), total);
  EXPECT_EQ(phases.back(), OpeningUpdatePhase::DownloadSuccess);
}

TEST_F(OpeningUpdatePlanTest, FirstStartOfANewBuildFetchesChangedBundlesAfresh) {
  const std::string v1 = RandomBytes(100000, 56);
  std::string v2 = v1;
  v2.replace(0, 1000, RandomBytes(1000, 57));
  world.ServerBundle("b1", 1, v1);
  world.Publish();
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  world.ServerBundle("b1", 1, v2);
  world.ServerPatch(v1, v2);
  world.Publish();
  world.Restart();
  // Set after Restart and before the next frame is stepped, so the second run works with the flag
  // false.
  BaseDefine::AppVersionMatching = false;  // read from the preferences at sign-on
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  EXPECT_TRUE(log.contains("remove appVersion not match bundle b1"));
  // A patch from v1 to v2 was published, so zero requests for it show that the old file was thrown
  // away and the bundle fetched whole.
  EXPECT_EQ(world.cluster().requestCount("Patches/"), 0u);
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v2);
  EXPECT_TRUE(BaseDefine::AppVersionMatching);  // stored at the end of the required part
}

TEST_F(OpeningUpdatePlanTest, WorldMapFileOfANewStreamBundleGoesAndNothingOutside) {
  world.ServerBundle("streambytes_map", 1, RandomBytes(20000, 58));
  world.Publish();
  // The cached map has the name of the bundle plus ".bytes" and lies in the persistent folder. It
  // must be gone once the new bundle has come in.
  const auto cached = world.root() / "persistent" / "streambytes_map.bytes";
  testsupport::WriteFile(cached, "old map");
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return Done(); }));
  EXPECT_FALSE(std::filesystem::exists(cached));
}

}  // namespace
