// The progress screen against the events of an opening update, on hand-stepped frames: its text,
// its bar, the headless status line, the first-launch tip and the version label.
#include "assets/my_downloading_ui.h"

#include <gtest/gtest.h>

#include <memory>

#include "assets/res_info.h"
#include "assets/res_manager.h"
#include "core/custom_expression.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/runtime_data.h"
#include "network/tracker.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/input/gyroscope.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/services.h"
#include "platform/ui/headless_print.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace {

using Phase = OpeningUpdatePhase;

// Builds a small world in a temporary folder: application paths, one bundle with the English
// texts, captured logs and captured status lines. Tests send events by hand and step the frames
// themselves, so times and bar values can be worked out.
class MyDownloadingUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath((dir / "persistent").string());
    engine::Application::setDataPath((dir / "game.apk").string());
    engine::Application::setBuiltinResourcesPath(dir.str());
    // The texts are key and value pairs. Their values differ from their keys, so a screen that
    // showed a bare key would fail the checks.
    testsupport::BundleBuilder("builtin")
        .Add("resources/Text/string_en.txt",
             R"([["FetchManifest","Fetching"],["ManifestSuccess","Catalogue ok"],
            ["downloading","Downloading"],["Initializing","Preparing"],["login_game","Entering"],
            ["first_download_tip","First time"],["game_start","Start"],["ManifestFail","Catalogue failed"]])")
        .WriteTo(dir / "builtin.bundle");
    Logger::SetDebug(true);
    engine::ui::SetStatusSink([this](const std::string& line) { status.push_back(line); });
  }
  // The sink writes into this fixture, which goes before the world does.
  void TearDown() override { engine::ui::SetStatusSink(nullptr); }
  // Wires by hand the labels and the button that the screen needs, then attaches it to the
  // fixture's events. The button starts hidden so that showing it can be seen. No frame has run on
  // return; callers step one to start the screen.
  MyDownloadingUI* MakeScreen() {
    engine::GameObject* go = engine::GameObject::Create(MyDownloadingUI::kObjectName);
    screen = go->AddComponent<MyDownloadingUI>();
    screen->infoLabel = engine::GameObject::Create("Info")->AddComponent<engine::UILabel>();
    screen->firstDownLoadLabel = engine::GameObject::Create("Tip")->AddComponent<engine::UILabel>();
    screen->startButton = engine::GameObject::Create("Start");
    screen->startButton->SetActive(false);
    screen->startLabel = engine::GameObject::Create("StartLabel")->AddComponent<engine::UILabel>();
    screen->Attach(events);
    return screen;
  }

  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  // Shared by every screen a test makes, so a screen must be destroyed or attached elsewhere
  // before another one should be the only listener.
  std::shared_ptr<OpeningUpdateEvents> events = std::make_shared<OpeningUpdateEvents>();
  // Points to the latest screen and does not own it.
  MyDownloadingUI* screen = nullptr;
  std::vector<std::string> status;
};

TEST_F(MyDownloadingUITest, AnUpdateFromCatalogueToEnteringTheGame) {
  MakeScreen();
  frames.Step(1);
  EXPECT_EQ(screen->text(), "Fetching");
  EXPECT_EQ(screen->firstDownLoadLabel->text, "First time");
  EXPECT_TRUE(engine::Gyroscope::enabled());
  EXPECT_FLOAT_EQ(engine::Gyroscope::updateInterval(), 0.05f);
  frames.StepSeconds(2.5, 0.5);
  // While the catalogue is fetched the bar grows by 0.2 * 0.2 = 0.04 a second, so 2.5 seconds give
  // about 0.1. The tolerance leaves room for the first frame.
  EXPECT_NEAR(screen->bar(), 0.2f * 0.2f * 2.5f, 0.02f);
  frames.StepSeconds(5, 0.5);
  // After 7.5 seconds the same rate would give 0.3, but this phase stops at 0.2, where the
  // download's share begins.
  EXPECT_FLOAT_EQ(screen->bar(), 0.2f);

  events->PhaseStep(Phase::ManifestSuccess, "");
  EXPECT_EQ(screen->text(), "Catalogue ok");
  events->Downloading(1, 4, "lua");
  EXPECT_EQ(screen->text(), "Preparing:25%");
  // Downloads fill the stretch from 0.2 to 0.9: one of four gives 0.25 * 0.7 + 0.2 = 0.375. Text
  // and bar change within the event call, with no frame in between.
  EXPECT_FLOAT_EQ(screen->bar(), 0.25f * 0.7f + 0.2f);

  events->PhaseStep(Phase::DownloadSuccess, "");
  EXPECT_EQ(screen->text(), "Preparing: 100%");
  EXPECT_FLOAT_EQ(screen->bar(), 0.9f);
  // The finished text stays for a moment: it is still there after 0.3 seconds and has been
  // replaced after 0.6.
  frames.Step(1, 0.3);
  EXPECT_EQ(screen->text(), "Preparing: 100%");
  frames.Step(1, 0.3);
  EXPECT_EQ(screen->text(), "Entering");
  // From 0.9 the bar creeps on by 0.03 a second, so 0.6 seconds give 0.918.
  EXPECT_NEAR(screen->bar(), 0.9f + 0.6f * 0.03f, 1e-4);
  frames.StepSeconds(10, 0.5);
  // Ten more seconds would pass 1.2 at that rate; the bar stops at 1.
  EXPECT_FLOAT_EQ(screen->bar(), 1.0f);

  screen->ShowGameStartButton();
  EXPECT_TRUE(screen->startButton->activeSelf());
  EXPECT_EQ(screen->startLabel->text, "Start");
}

TEST_F(MyDownloadingUITest, SizeProgressShowsSizesAboveFiveMegabytesAndNeverGoesBack) {
  struct Case {
    float total;
    float size;
    std::string text;
  };
  // Sizes are in kilobytes. Exactly 5120 is not above five megabytes and shows a percentage; 5121
  // is, and shows sizes, rounded to 5.00MB. The first word changes along with the form.
  for (const Case& c : {Case{5120, 2560, "Preparing:50%"}, Case{5121, 1024, "Downloading:1.00MB/5.00MB"},
                        Case{20480, 5120, "Downloading:5.00MB/20.00MB"}}) {
    MakeScreen();
    frames.Step(1);  // started: its sizes start from 0
    events->DownloadingProcess(c.size, c.total, "big");
    // Unlike Downloading, a size report is shown by the next frame.
    frames.Step(1);
    EXPECT_EQ(screen->text(), c.text) << c.total;
    // For 1024 of 5121 this is about 0.2 * 0.7 + 0.2 = 0.34, on the same scale as the count of
    // bundles.
    EXPECT_NEAR(screen->bar(), c.size / c.total * 0.7f + 0.2f, 1e-5) << c.total;
    // A report no larger than the one shown is ignored, whatever total it names.
    events->DownloadingProcess(c.size, c.total * 4, "other");
    events->DownloadingProcess(c.size / 2, c.total, "other");
    frames.Step(1);
    EXPECT_EQ(screen->text(), c.text) << c.total;
    // An ignored report must not leave its name behind either.
    EXPECT_EQ(screen->bundleName, "big");
    // The next case attaches a new screen to the same events, so the old one has to be gone at
    // once or it would go on listening.
    engine::Object::DestroyImmediate(screen->gameObject());
    LocalizationManager::Clear();
  }
}

// The word in front of the progress is looked up once per screen and then kept. Here a size report
// comes first, so the later percentage reads "Downloading:50%", where a screen that starts with a
// count shows "Preparing:50%".
TEST_F(MyDownloadingUITest, TheProgressWordFirstLookedUpStays) {
  MakeScreen();
  frames.Step(1);
  events->DownloadingProcess(1024, 10240, "a");
  frames.Step(1);
  EXPECT_EQ(screen->text(), "Downloading:1.00MB/10.00MB");
  events->Downloading(1, 2, "b");
  EXPECT_EQ(screen->text(), "Downloading:50%");
  events->DownloadingProcess(10240, 10240, "a");
  frames.Step(1);
  events->PhaseStep(Phase::DownloadSuccess, "");
  EXPECT_EQ(screen->text(), "Downloading: 100%");
  // The flag is static and would carry over into later tests, so it is cleared before the check.
  // With it set, the percent sign goes in front of the number; the event is sent again because
  // only that rewrites the text.
  engine::UILabel::Arabic = true;
  events->PhaseStep(Phase::DownloadSuccess, "");
  engine::UILabel::Arabic = false;
  EXPECT_EQ(screen->text(), "Downloading: %100");
}

// An exception shows its own message. A catalogue failure shows the translated text instead, and
// its message goes to the log.
TEST_F(MyDownloadingUITest, FailuresAndExceptionsShowTheirTexts) {
  MakeScreen();
  events->PhaseStep(Phase::Exception, "disk full");
  EXPECT_EQ(screen->text(), "disk full");
  events->PhaseStep(Phase::ManifestFail, "catalogue mismatch");
  EXPECT_EQ(screen->text(), "Catalogue failed");
  EXPECT_TRUE(log.contains("catalogue mismatch"));
  bool tracked = false;
  // The service calls are recorded in one list, so the event is picked out by method name and by
  // its first argument.
  for (const auto& call : engine::services::Services::Calls())
    if (call.method == "SendEvent" && call.args[0].get<std::string>() == "SSOManifestFail") tracked = true;
  EXPECT_TRUE(tracked);
}

TEST_F(MyDownloadingUITest, ALaterLaunchHidesTheTipAndANewAttachmentStartsThePhaseAgain) {
  // Must be set before the screen starts. With no stored language the tip is shown, as the first
  // test has it.
  engine::PlayerPrefs::SetInt("language", 39);
  MakeScreen();
  frames.Step(1);
  EXPECT_FALSE(screen->firstDownLoadLabel->gameObject()->activeSelf());
  events->PhaseStep(Phase::DownloadSuccess, "");
  auto second = std::make_shared<OpeningUpdateEvents>();
  screen->Attach(second);
  // The new attachment drops the finished phase and its time, so a second update begins from the
  // start.
  EXPECT_EQ(screen->phase, Phase::Unknown);
  EXPECT_EQ(screen->phaseTime, 0);
  events->PhaseStep(Phase::Exception, "from the old updater");
  // Attaching elsewhere also ends the old subscription; otherwise an updater that is still running
  // could overwrite the text.
  EXPECT_NE(screen->text(), "from the old updater");
  second->PhaseStep(Phase::Exception, "from the new one");
  EXPECT_EQ(screen->text(), "from the new one");
  // Destroyed, the screen leaves the updater's events.
  engine::Object::DestroyImmediate(screen->gameObject());
  // A handler left behind would point to a destroyed screen at the next event.
  EXPECT_TRUE(second->PhaseStep.empty());
}

TEST_F(MyDownloadingUITest, WhileShownTheBarAndTextAreOneStatusLinePrintedOnChange) {
  MakeScreen();
  frames.Step(1);
  // Before Show(true) a running screen prints nothing, even after a frame.
  EXPECT_TRUE(status.empty());
  screen->Show(true);
  events->PhaseStep(Phase::ManifestSuccess, "");
  frames.Step(3);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "[loading] [....................] 0% Catalogue ok");
  events->Downloading(1, 2, "x");
  frames.Step(3);
  // The bar is 0.5 * 0.7 + 0.2 = 0.55, so 11 of the 20 places are filled.
  EXPECT_EQ(status.back(), "[loading] [###########.........] 55% Preparing:50%");
  // Several frames pass with nothing new, so a line printed on each frame would appear here as two
  // equal neighbours.
  for (std::size_t i = 1; i < status.size(); ++i) EXPECT_NE(status[i], status[i - 1]);
  const std::size_t before = status.size();
  screen->Show(false);
  // Would change both text and bar, so the unchanged count shows that hiding stops the printing.
  events->Downloading(2, 2, "x");
  frames.Step(2);
  EXPECT_EQ(status.size(), before);
}

TEST_F(MyDownloadingUITest, TheVersionLabelShowsTheAppAndTheResourceVersions) {
  std::filesystem::create_directories(dir / "persistent" / "lz4_spinenew");
  testsupport::BundleBuilder("ui__")
      .Add("Assets/HotRes/UI/_ResInfo2.asset", engine::AssetKind::Bytes,
           R"({"ResInfo2": {"_reversion": 41, "_engineVersion": "Xy7"}})")
      .WriteTo(dir / "persistent" / "lz4_spinenew" / "ui__");
  // The runtime data is shared by the whole process. It is reset here so the loader below is the
  // one used, and again at the end so the loader does not reach other tests.
  RuntimeData::ResetForTests();
  RuntimeData::SetLoader([](std::string_view) { return std::string(R"({"_version":"1.4.2"})"); });
  engine::Application::setVersion("2019.4.40f1");
  MakeScreen();
  // Set before the first frame, since that frame fills the label.
  screen->resInfo = engine::GameObject::Create("Versions")->AddComponent<engine::UILabel>();
  frames.Step(1);
  // The engine version "2019.4.40f1" is turned into the number 2019440 by joining 2019, 4 and 40
  // and leaving out "f1". The second line is the bundle's engine version and revision, Xy7 and 41.
  EXPECT_EQ(screen->resInfo->text, "App:" + CustomExpression(2019440).ToString() + "-1.4.2\nRes:Xy7-41");
  RuntimeData::ResetForTests();
}

}  // namespace
