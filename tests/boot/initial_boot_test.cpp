// The boot from a cold start to the login scene, against a real package and built-in templates.
#include "boot/initial_fixture.h"
#include "network/deeplink_handler.h"
#include "platform/physics/physics.h"
#include "platform/services/android.h"
#include "platform/services/sdk.h"

namespace {

namespace services = engine::services;

// Boots the game from a package written into a temporary folder and steps frames until the login
// scene or the failure panel is up. What the package leaves out and what already lies in the
// bundle folder decide the road: a first boot, a later boot with the rescue panel, or a failure.
// Several tests boot twice in one process to check that services, deep links and panels are not
// set up a second time. The watchdog tests control frame time exactly, because the limit is
// counted in it.
TEST_F(InitialTest, FirstBootMakesTheFolderAndEntersTheLoginScene) {
  WritePackage();
  // Puts the physics settings back first, so that the switch-off checked below is this boot's
  // doing.
  engine::Physics::Reset();
  Boot();
  EXPECT_FALSE(engine::Physics::autoSimulation());  // switched off before anything else runs
  EXPECT_TRUE(std::filesystem::is_directory(BundleFolder()));
  // The rescue panel belongs to later boots, which are recognised by a catalogue already in the
  // bundle folder; here there is none yet.
  EXPECT_EQ(RescuePanels(), 0u);
  ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
  EXPECT_TRUE(log.contains("NO REPORTER!!!!!"));
  EXPECT_TRUE(log.contains("No manifest found: " + (BundleFolder() / "manifest_").string()));
  EXPECT_TRUE(log.contains("Enter LoginScene. Time = "));
  ASSERT_TRUE(StepUntil([&] { return log.contains("Finish Enter LoginScene. Time = "); }));
  EXPECT_EQ(initial, nullptr);  // the boot scene is gone
  EXPECT_FALSE(FailurePanelUp());
  // The local catalogue came from the package catalogue.
  ASSERT_NE(ResManager::GetManifest(), nullptr);
  EXPECT_NE(ResManager::GetManifest()->Get("login"), nullptr);
}

TEST_F(InitialTest, StartsTheServicesOnceAndReusesTheAttributionHolder) {
  WritePackage();
  services::Services::Program(services::kFacebook, "IsInitialized", true);
  Boot();
  EXPECT_EQ(services::Services::Calls(services::kFacebook, "ActivateApp").size(), 1u);
  EXPECT_EQ(services::Services::Calls(services::kAppsFlyer, "StartSDK").size(), 1u);
  EXPECT_FALSE(services::Services::Calls(services::kFirebase).empty());
  engine::GameObject* holder = engine::GameObject::Find(Initial::kAttributionHolder);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
  // A second boot in the same process (after a panel restart) finds the holder again.
  Boot();
  EXPECT_EQ(engine::GameObject::Find(Initial::kAttributionHolder), holder);
  // A second boot that added its component again would make this two.
  EXPECT_EQ(holder->GetComponents<engine::MonoBehaviour>().size(), 1u);
  // The calls of both boots are counted together, so one means that the second boot did not start
  // the service.
  EXPECT_EQ(services::Services::Calls(services::kAppsFlyer, "StartSDK").size(), 1u);
}

TEST_F(InitialTest, TheLaunchAddressIsRecordedBeforeTheFirstFrameAndLaterOnesFollow) {
  WritePackage();
  engine::Application::setAbsoluteURL("torvik://launch?gift=7");
  const long frameAtBoot = frames.frame();
  Boot();
  EXPECT_EQ(frames.frame(), frameAtBoot);
  ASSERT_EQ(DeeplinkHandler::Count(), 1);
  EXPECT_EQ(DeeplinkHandler::GetUrl(0), "torvik://launch?gift=7");
  engine::Application::ActivateDeepLink("torvik://later");
  ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
  Boot();  // a second boot in the process (a panel restart) records the launch address no more
  // The launch address and the later one. Recording the launch address again would give three and
  // make it the latest.
  EXPECT_EQ(DeeplinkHandler::Count(), 2);
  EXPECT_EQ(DeeplinkHandler::LatestUrl(), "torvik://later");
}

TEST_F(InitialTest, FacebookIsInitialisedWhenItIsNotYet) {
  WritePackage();
  services::Services::Program(services::kFacebook, "IsInitialized", false);
  Boot();
  EXPECT_TRUE(log.contains("Initialize facebook "));
  ASSERT_TRUE(StepUntil([&] { return log.contains("Initialize facebook failed"); }));
  // The app is activated only when the service is initialised, and here the initialisation failed.
  EXPECT_TRUE(services::Services::Calls(services::kFacebook, "ActivateApp").empty());
}

TEST_F(InitialTest, LaterBootShowsTheRescuePanelThroughTheLogin) {
  const std::string catalogue = WritePackage();
  std::filesystem::create_directories(BundleFolder());
  testsupport::WriteFile(BundleFolder() / "manifest_", catalogue);  // bundle files missing: copied again
  Boot();
  EXPECT_EQ(RescuePanels(), 1u);
  ASSERT_NE(engine::GameObject::Find("GameButtonPanel"), nullptr);
  ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
  EXPECT_NE(engine::GameObject::Find("GameButtonPanel"), nullptr);  // survives the scene change
  EXPECT_TRUE(std::filesystem::exists(BundleFolder() / "login"));
  EXPECT_TRUE(log.contains("Failed to load default bundles from in-storage.Switch to inpack."));

  // A boot after a panel restart replaces the earlier panel by name.
  Boot();
  // The earlier panel needs a frame to go; until then both could be counted.
  frames.Step();
  EXPECT_EQ(RescuePanels(), 1u);
}

TEST_F(InitialTest, UnreadablePackageCatalogueShowsTheFailurePanelAtOnce) {
  WritePackage(true, true, /*withCatalogue=*/false);
  Boot();
  ASSERT_TRUE(StepUntil([&] { return FailurePanelUp(); }));
  EXPECT_TRUE(log.contains("Fail load file:"));
  EXPECT_TRUE(initial->hasEnterError());
  // The boot stopped before the login step, where the watchdog is armed.
  EXPECT_FALSE(initial->isEnterLogin());
  // Runs well past the 20 s of the watchdog, to show that it adds no second panel to the one
  // already up.
  frames.StepSeconds(30, 1);
  std::size_t panels = 0;
  for (auto* go : engine::FindObjectsOfType<engine::GameObject>(true))
    if (go->name() == "GameFail_MessageBox(Clone)") ++panels;
  EXPECT_EQ(panels, 1u);
}

TEST_F(InitialTest, MalformedLocalCatalogueShowsTheFailurePanel) {
  WritePackage();
  std::filesystem::create_directories(BundleFolder());
  // Text stands where a number is expected, so parsing fails. The package's own catalogue is good
  // but is not used in its place.
  testsupport::WriteFile(BundleFolder() / "manifest_", "login=a=notanumber=x=y=1\n");
  Boot();
  ASSERT_TRUE(StepUntil([&] { return FailurePanelUp(); }));
  EXPECT_TRUE(log.contains("Cannot read the bundle catalogues: "));
}

// The watchdog counts scaled frame time from EnterLogin: earlier frames do not count, the panel
// comes strictly after 20 s, once.
struct WatchdogCase {
  // Becomes part of the test's name, so it must be letters and digits without spaces.
  const char* name;
  bool withLogin, withScene;
};

class InitialWatchdogTest : public InitialTest, public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(InitialWatchdogTest, FailurePanelStrictlyAfterTwentySeconds) {
  WritePackage(GetParam().withLogin, GetParam().withScene);
  Boot();
  // Long frames before the watchdog is armed (the package catalogue is still being read).
  frames.Step(1, 15);
  // Frames of zero length let the boot advance without using up any of the watchdog's time.
  ASSERT_TRUE(StepUntil([&] { return initial && initial->isEnterLogin(); }, 0));
  // With the login bundle present, this waits until the scene load has failed; without it the
  // condition holds at once.
  ASSERT_TRUE(
      StepUntil([&] { return log.contains("Failed to load scene") || !GetParam().withLogin; }, 0, 20));
  frames.Step(1, 10);
  frames.Step(1, 9.9);
  // 10 + 9.9 seconds. Had the 15 s frame before the login step counted, this would be 34.9 and the
  // panel already up.
  EXPECT_NEAR(initial->waitTime(), 19.9, 1e-9);
  EXPECT_FALSE(FailurePanelUp());
  // Brings the wait to 20.1 s, just over the limit.
  frames.Step(1, 0.2);
  EXPECT_TRUE(FailurePanelUp());
  EXPECT_TRUE(initial->hasEnterError());
  // Another 90 s must not bring a second panel.
  frames.Step(3, 30);
  std::size_t panels = 0;
  for (auto* go : engine::FindObjectsOfType<engine::GameObject>(true))
    if (go->name() == "GameFail_MessageBox(Clone)") ++panels;
  EXPECT_EQ(panels, 1u);
  if (!GetParam().withLogin) {
    EXPECT_FALSE(log.contains("Enter LoginScene. Time"));
  }
}

INSTANTIATE_TEST_SUITE_P(Boot, InitialWatchdogTest,
                         ::testing::Values(WatchdogCase{"MissingLoginBundle", false, false},
                                           WatchdogCase{"SceneMissingFromItsBundle", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class MessageSink : public engine::MonoBehaviour {
 public:
  std::vector<std::string> received;
  // Keeps each message as "method:text", with "?" in place of an argument that is not a string.
  bool ReceiveMessage(const std::string& method, const engine::Value& arg) override {
    const std::string* text = arg.as<std::string>();
    received.push_back(method + ":" + (text ? *text : "?"));
    return true;
  }
};

TEST_F(InitialTest, PlatformMessagesReachTheNamedObjectOnTheMainThread) {
  WritePackage();
  Boot();
  auto* sink = engine::GameObject::Create("paymentmanager")->AddComponent<MessageSink>();
  // The thread is joined before a frame runs, so the message has to wait for the main thread to
  // deliver it.
  std::thread([] {
    engine::services::AndroidMessages::Send("paymentmanager", "PaymentCallback", "{\"ok\":1}");
  }).join();
  // A message for a name that no object has is reported in the log and does not stop the others.
  engine::services::AndroidMessages::Send("nobody", "LoginResult", "x");
  ASSERT_TRUE(StepUntil([&] { return !sink->received.empty(); }));
  EXPECT_EQ(sink->received, std::vector<std::string>{"PaymentCallback:{\"ok\":1}"});
  ASSERT_TRUE(StepUntil([&] { return log.contains("No object nobody for the message LoginResult"); }));
}

}  // namespace
