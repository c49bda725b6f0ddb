// The rescue and failure panels with every button, against a real boot: the confirmation box, the
// hard restart back to the boot scene, support, and the reinstall address per channel.
#include "boot/boot_panels.h"

#include "boot/game_button_panel.h"
#include "boot/game_failed_message_box.h"
#include "boot/hard_restart.h"
#include "boot/initial_fixture.h"
#include "core/localization_manager.h"
#include "core/runtime_data.h"
#include "guide/guide_manager_wrapper.h"
#include "network/aihelp_service.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/sdk.h"
#include "platform/ui/ui_button.h"
#include "presentation/message_box.h"
#include "presentation/message_box_button.h"
#include "presentation/ui_common.h"

namespace {

namespace services = engine::services;
using engine::GameObject;

// Builds on the boot fixture and adds two starting points: a boot that shows the rescue panel, and
// a signed-on client with persistent objects and a script state for the restart to tear down.
class BootPanelsTest : public InitialTest {
 protected:
  void SetUp() override {
    InitialTest::SetUp();
    LocalizationManager::Clear();
    engine::PlayerPrefs::SetInt(LocalizationManager::kLanguageKey, 10);  // English: the built-in table
    UICommon::ResetForTests();
    AIhelpService::ResetForTests();
  }
  // The settings, script state and runtime data are shared by the whole process, so they are put
  // back here, before the base fixture takes down its own part.
  void TearDown() override {
    engine::PlayerPrefs::DeleteAll();
    LuaManager::Instance().DestroyLuaState();
    RuntimeData::ResetForTests();
    engine::Application::Reset();
    InitialTest::TearDown();
  }
  // A later start: the package, a local catalogue from an earlier run, the login scene reached.
  void BootWithRescuePanel() {
    const std::string catalogue = WritePackage();
    std::filesystem::create_directories(BundleFolder());
    // Written before Boot, since the rescue panel is made only when this file is there. Its text
    // is the package's own catalogue.
    testsupport::WriteFile(BundleFolder() / "manifest_", catalogue);
    Boot();
    ASSERT_TRUE(StepUntil([&] { return LoginSceneIn(); }));
    ASSERT_NE(GameButtonPanel::Instance(), nullptr);
  }
  // The signed-on client the panels tear down: the main object with the front door and its root,
  // and a script state.
  void SignedOn() {
    GameObject* main = GameObject::Create("Main");
    // Marked to survive scene loads, so a plain load of the boot scene would leave it standing;
    // the restart has to remove it itself.
    engine::DontDestroyOnLoad(main);
    main->AddComponent<ResManager>()->AddDontDestroyGo(GameObject::Create("Network"));
    LuaManager::ClearInstance();
    LuaManager::Instance().StartInit();
  }
  // A failed ASSERT here leaves this helper only; the test that called it goes on to its next
  // line.
  static void Press(const char* buttonPath, GameObject* panel) {
    engine::Transform* button = panel->transform()->Find(buttonPath);
    ASSERT_NE(button, nullptr) << buttonPath;
    button->gameObject()->GetComponent<engine::UIButton>()->OnClick();
  }
  std::string LabelText(GameObject* panel, const char* path) {
    return panel->transform()->Find(path)->gameObject()->GetComponent<engine::UILabel>()->text;
  }
  bool Rebooted() {
    // Needs the first run's object gone, a new "Initial" found by name and the restart helper
    // gone. The name alone would already match before the restart.
    return initial == nullptr && GameObject::Find("Initial") != nullptr &&
           GameObject::Find("HardRestart") == nullptr;
  }
};

TEST_F(BootPanelsTest, RescuePanelYesDeletesTheCatalogueAndRebootsWithEverythingTornDown) {
  BootWithRescuePanel();
  GameObject* panel = GameButtonPanel::Instance()->gameObject();
  EXPECT_EQ(LabelText(panel, "ClearButton/ClearLabel"), "Clear cache");  // built-in texts
  EXPECT_EQ(LabelText(panel, "ContactButton/ContactLabel"), "Contact us");
  SignedOn();
  // Held as a Ref, which turns false once the object is destroyed; a raw pointer could not be
  // tested afterwards.
  engine::Ref<GameObject> network(GameObject::Find("Network"));
  bool stateAliveAtBootLoad = false;
  // Notes whether the script state still lives at the moment the boot scene has loaded. Together
  // with the null state at the end, this pins the order: scene first, then the state.
  auto watch = engine::SceneManager::AddSceneLoadedHandler([&](engine::Scene scene, engine::LoadSceneMode) {
    if (scene.name() == "Boot") stateAliveAtBootLoad = LuaManager::Instance().GetMainState() != nullptr;
  });

  // Created on purpose, so that HasInstance() being false after the restart proves a reset.
  Guide::GuideManagerWrapper::Instance();
  Press("ClearButton", panel);
  MessageBox* box = GameButtonPanel::Instance()->messgeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->titleLabel->text,
            "Downloaded game data will be deleted and downloaded again.\nClear the cache and restart?");
  // The catalogue, front door, guide and resource path are checked straight after this click,
  // without a frame step, so they must be cleared inside the handler. The scene change takes
  // further frames.
  box->button1->OnClick();  // "yes"

  EXPECT_FALSE(std::filesystem::exists(BundleFolder() / "manifest_"));
  EXPECT_EQ(ResManager::Instance(), nullptr);  // the front door was reset at once
  EXPECT_FALSE(Guide::GuideManagerWrapper::HasInstance());
  EXPECT_FALSE(ResManager::LocalResPath());
  ASSERT_TRUE(StepUntil([&] { return Rebooted(); }));
  // The handler captures a local by reference and must not outlive this test.
  engine::SceneManager::RemoveHandler(watch);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_EQ(GameObject::Find("Main"), nullptr);
  EXPECT_FALSE(network);  // the persistent root went with the reset
  EXPECT_TRUE(stateAliveAtBootLoad);
  EXPECT_EQ(LuaManager::Instance().GetMainState(), nullptr);  // destroyed after the boot scene loaded
  EXPECT_EQ(RescuePanels(), 0u);  // the old panel is gone and no new one is made without "manifest_"
}

TEST_F(BootPanelsTest, RescuePanelNoClosesTheBoxAndTheEndOfTheUpdateRemovesBoxAndPanel) {
  BootWithRescuePanel();
  GameObject* panel = GameButtonPanel::Instance()->gameObject();
  Press("ClearButton", panel);
  engine::Ref<MessageBox> box(GameButtonPanel::Instance()->messgeBox());
  // Closing the box leaves the catalogue and the panel alone, and the same button can open a new
  // box afterwards.
  box->button2->OnClick();  // "no"
  frames.Step();
  EXPECT_FALSE(box);
  EXPECT_TRUE(std::filesystem::exists(BundleFolder() / "manifest_"));
  EXPECT_NE(GameButtonPanel::Instance(), nullptr);

  Press("ClearButton", panel);
  engine::Ref<MessageBox> open(GameButtonPanel::Instance()->messgeBox());
  ASSERT_TRUE(open);
  // Instance() turns null at once, while the box is checked after the next frame.
  GameButtonPanel::Instance()->Destroy();
  EXPECT_EQ(GameButtonPanel::Instance(), nullptr);
  frames.Step();
  EXPECT_FALSE(open);
  EXPECT_EQ(RescuePanels(), 0u);

  // Destroyed by name, as the end of the update finds it, the panel takes its box along too.
  BootPanels::ShowRescuePanel();
  Press("ClearButton", GameButtonPanel::Instance()->gameObject());
  engine::Ref<MessageBox> another(GameButtonPanel::Instance()->messgeBox());
  // This path goes past the panel's own Destroy(), so closing the box and clearing Instance() must
  // also follow from the object's destruction.
  engine::Object::Destroy(GameObject::Find("GameButtonPanel"));
  frames.Step(2);
  EXPECT_FALSE(another);
  EXPECT_EQ(GameButtonPanel::Instance(), nullptr);
  EXPECT_EQ(GameObject::Find("HardRestart"), nullptr);  // nothing restarted
}

TEST_F(BootPanelsTest, BothContactButtonsOpenTheSupportConversation) {
  BootWithRescuePanel();
  Press("ContactButton", GameButtonPanel::Instance()->gameObject());
  GameObject* failure = BootPanels::ShowFailurePanel();
  ASSERT_NE(failure, nullptr);
  Press("ContactButton", failure);
  // One call from each panel; the rescue panel and the failure panel share the same support entry.
  EXPECT_EQ(services::Services::Calls(services::kAIHelp, "ShowAllFAQSections").size(), 2u);
}

TEST_F(BootPanelsTest, FailurePanelTextsAndItsClearButtonRestartsAtOnce) {
  BootWithRescuePanel();
  GameObject* failure = BootPanels::ShowFailurePanel();
  frames.Step();  // its texts are set before its first frame
  EXPECT_EQ(LabelText(failure, "Title"), "The game could not start");
  EXPECT_EQ(LabelText(failure, "ReInstallButton/Label3"), "Reinstall");
  // Showing the panel also reports the failure, both as a tracking event and in the log.
  EXPECT_FALSE(services::Services::Calls(services::kAppsFlyer, "SendEvent").empty());
  EXPECT_TRUE(log.contains("AppFlyer GameFailed:GameFailed"));

  Guide::GuideManagerWrapper::Instance();
  Press("ClearButton", failure);  // no confirmation box
  EXPECT_FALSE(Guide::GuideManagerWrapper::HasInstance());
  EXPECT_FALSE(std::filesystem::exists(BundleFolder() / "manifest_"));
  ASSERT_TRUE(StepUntil([&] { return Rebooted(); }));
  // The catalogue was deleted, so the new boot finds none and makes no rescue panel.
  EXPECT_EQ(RescuePanels(), 0u);
}

TEST_F(BootPanelsTest, ReinstallEndsTheApplicationAndOpensTheChannelsAddress) {
  struct Case {
    const char* channel;
    const char* opened;
  };
  // The first two channels have their own entry in _reinstallUrls. The third has none and falls
  // back to _inviteUrl.
  const Case cases[] = {{"torvik_google", "https://store.example/details?id=torvik"},
                        {"torvik_onestore", "https://onestore.example/torvik"},
                        {"some_partner", "https://invite.example/torvik"}};
  WritePackage();
  Boot();
  GameObject* failure = BootPanels::ShowFailurePanel();
  for (const Case& c : cases) {
    // Drops the data read for the previous channel, so that the loader set next is asked again.
    RuntimeData::ResetForTests();
    RuntimeData::SetLoader([&c](std::string_view) -> std::optional<std::string> {
      return std::string(R"({"_channel": ")") + c.channel + R"(", "_reinstallUrls": {
        "torvik_google": "https://store.example/details?id=torvik",
        "torvik_onestore": "https://onestore.example/torvik"}, "_inviteUrl": "https://invite.example/torvik"})";
    });
    // Clears the quit request and the opened addresses, so each pass sees the result of its own
    // click alone.
    engine::Application::Reset();
    // The same panel serves the three passes, so the address has to be looked up at the click and
    // not when the panel is made.
    Press("ReInstallButton", failure);
    EXPECT_TRUE(engine::Application::quitRequested()) << c.channel;
    EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{c.opened}) << c.channel;
  }
}

}  // namespace
