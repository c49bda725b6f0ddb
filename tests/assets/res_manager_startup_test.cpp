// The front door's start-up: its opening step, the opening update it starts, and the hand-over to
// the scripts with a real script state, a real bundle folder and hand-stepped frames.
#include <gtest/gtest.h>

#include "assets/bundle_manager.h"
#include "assets/res_manager_fixture.h"
#include "core/lua_behaviour.h"
#include "network/network_processor.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_runtime.h"
#include "platform/scene/transform.h"
#include "support/content_fixture.h"

namespace {

using engine::lua::LuaValue;

// Follows the start-up from the creation of the main object to running scripts. Making ResManager
// on "Main" starts the opening updater, which is replaced here by one that stores its arguments
// and its completion. CompleteUpdate then plays the updater's part: it registers the records and
// calls the completion, upon which the front door waits for the script state and creates the
// persistent root with the Network object and the Game script. Two small scripts in a real bundle
// record their calls in globals, where the tests read them.
class ResManagerStartupTest : public ResManagerTest {
 protected:
  void SetUp() override {
    ResManagerTest::SetUp();
    engine::MainThread::BindToCurrentThread();
    ResManager::InstallLoaderServices();
    std::filesystem::create_directories(BundleFolder());
    testsupport::BundleBuilder("lua")
        .Add("Assets/HotRes/lua2/Game.txt", R"(
          local Game = {}
          calls = ''
          function Game.Awake(self) calls = calls .. 'Awake:' .. self.gameObject.name .. ';' end
          function Game.GameStart(self, extra) calls = calls .. 'GameStart:' .. tostring(extra) .. ';' end
          return Game)")
        .Add("Assets/HotRes/lua2/Network/NetworkManager.txt", R"(
          local Net = {}
          function Net.Awake(self) netHost = self.gameObject.name end
          return Net)")
        .WriteTo(BundleFolder() / "lua");
    // Takes the place of the counting updater set by the base class. Keeping "done" lets a test
    // choose the moment at which the update ends.
    ResManager::SetOpeningUpdater([this](ResManager& owner, MyDownloadingUI* screen, auto done) {
      ++openingUpdates;
      updaterScreen = screen;
      updaterOwner = &owner;
      finish = std::move(done);
    });
    BaseDefine::server_GAME_URL = "127.0.0.1:9101";
    BaseDefine::SERVER_GAME_URL_6 = "[::1]:9101";
    // The script state that sign-on starts.
    LuaManager::ClearInstance();
    LuaManager::Instance().StartInit();
  }
  // Clears the world while the fixture's members still exist; they are destroyed after TearDown.
  void TearDown() override { testsupport::FrameDriver::ResetWorld(); }
  // What the opening update hands in: the start-up set and the script bundle, then its completion.
  void CompleteUpdate(std::vector<TexInfo> images = {}) {
    for (const char* name : {"login", "global_p", "text"}) {
      auto ab = std::make_shared<AB>();
      ab->bundle = name;
      updaterOwner->AddAB(ab);
    }
    updaterOwner->AddAB(
        AB::Parse("lua=Assets/HotRes/lua2/=1=Game.txt==1===11111111111111111111111111111111=True"));
    finish(std::move(images));
  }
  static std::string Global(const std::string& name) {
    LuaValue v = LuaManager::Instance().GetMainState()->GetGlobal(name);
    const std::string* s = v.As<std::string>();
    return s ? *s : "<none>";
  }
  // Looks the root up by name in the world, independently of the pointer the front door keeps, so
  // the two can be compared.
  engine::GameObject* Root() { return engine::GameObject::Find("DontDestroyGo"); }

  ResManager* updaterOwner = nullptr;
  MyDownloadingUI* updaterScreen = nullptr;
  std::function<void(ResManager::ImageList)> finish;
};

TEST_F(ResManagerStartupTest, TheMainObjectStartsAnUpdateWithTheScreenOnAndTheLoginScreenAttached) {
  // Made before the main object, because the start-up looks for the login screen while ResManager
  // is being created.
  engine::GameObject* openning = engine::GameObject::Create("Openning");
  auto* screen = openning->AddComponent<MyDownloadingUI>();
  ResManager* res = MakeResManager();
  EXPECT_EQ(ResManager::Instance(), res);
  EXPECT_EQ(openingUpdates, 1);
  EXPECT_EQ(updaterScreen, screen);
  // The display is kept awake while the update runs; the hand-over sets it back later.
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  ASSERT_TRUE(ResManager::LocalResPath().has_value());
  // The main object survives the scene loads to come.
  EXPECT_TRUE(res->gameObject()->scene().handle == engine::SceneRuntime::persistentScene());
}

TEST_F(ResManagerStartupTest, TheHandOverWaitsForTheScriptStateThenHostsNetworkAndGame) {
  // A state that has not finished its start: the hand-over waits in steps of 0.1 s.
  LuaManager::ClearInstance();
  ResManager* res = MakeResManager();
  CompleteUpdate();
  EXPECT_TRUE(log.contains("ResManager OnInitiated"));
  // 5 x 0.05 = 0.25 s covers two waits of 0.1 s. The state has still not started, so no root may
  // exist.
  frames.Step(5, 0.05);
  EXPECT_EQ(Root(), nullptr);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);

  LuaManager::Instance().StartInit();
  // 3 x 0.05 = 0.15 s is longer than one wait of 0.1 s, so the state must be noticed within these
  // frames.
  frames.Step(3, 0.05);
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(res->dontDestroyGo(), Root());
  // The same record from both sides shows that BundleManager now uses the front door as its
  // catalogue.
  EXPECT_EQ(BundleManager::Instance().catalogue()->GetAbByBundle("lua"), res->GetAbByBundle("lua"));

  engine::GameObject* network = engine::GameObject::Find("Network");
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->transform()->parent(), Root()->transform());
  auto* processor = network->GetComponent<NetworkProcessor>();
  ASSERT_NE(processor, nullptr);
  // Set by the Awake of the network script, so that script ran on the Network object.
  EXPECT_EQ(Global("netHost"), "Network");

  ASSERT_NE(res->GameLuaBehaviour(), nullptr);
  EXPECT_EQ(res->GameLuaBehaviour()->gameObject(), Root());
  EXPECT_EQ(res->GameLuaBehaviour()->lua, "Game");
  // Awake has run once and GameStart has not: the hand-over prepares the game but leaves its start
  // to StartGame.
  EXPECT_EQ(Global("calls"), "Awake:DontDestroyGo;");
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SystemSetting);

  // The start button: "GameStart" without arguments.
  res->StartGame();
  // No argument arrives in the script as nil, which tostring writes as "nil".
  EXPECT_EQ(Global("calls"), "Awake:DontDestroyGo;GameStart:nil;");
}

TEST_F(ResManagerStartupTest, AReadyStateTakesTheHandOverInTheSameFrame) {
  MakeResManager();
  // No frame is stepped after this. With the state ready, the hand-over must be complete when the
  // call returns.
  CompleteUpdate();
  EXPECT_NE(Root(), nullptr);
  EXPECT_NE(engine::GameObject::Find("Network"), nullptr);
}

TEST_F(ResManagerStartupTest, TheStartButtonAppearsOnceTheScriptsReportTheGameServer) {
  engine::GameObject* openning = engine::GameObject::Create("Openning");
  auto* screen = openning->AddComponent<MyDownloadingUI>();
  screen->startButton = engine::GameObject::Create("StartButton");
  // Hidden first, so that the check proves the call has shown it.
  screen->startButton->SetActive(false);
  ResManager* res = MakeResManager();
  res->OnGameServerConnect();
  EXPECT_TRUE(screen->startButton->activeSelf());
  // DestroyImmediate takes effect without a frame, so the next call already meets a screen that is
  // gone.
  engine::Object::DestroyImmediate(openning);
  res->OnGameServerConnect();  // no screen any more: nothing
}

TEST_F(ResManagerStartupTest, OnePersistentRootHoldsEveryObjectUntilItIsDestroyed) {
  ResManager* res = MakeResManager();
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  res->AddDontDestroyGo(a);
  res->AddDontDestroyGo(b);
  engine::GameObject* root = res->dontDestroyGo();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(a->transform()->parent(), root->transform());
  EXPECT_EQ(b->transform()->parent(), root->transform());
  EXPECT_TRUE(root->scene().handle == engine::SceneRuntime::persistentScene());
  // Destroyed from outside, without telling the front door. The next AddDontDestroyGo has to
  // notice this and make a new root, not attach to the dead one.
  engine::Object::Destroy(root);
  frames.Step(1);
  engine::GameObject* c = engine::GameObject::Create("C");
  res->AddDontDestroyGo(c);
  ASSERT_NE(res->dontDestroyGo(), nullptr);
  EXPECT_EQ(c->transform()->parent(), res->dontDestroyGo()->transform());
}

TEST_F(ResManagerStartupTest, ASecondUpdateStartsWithEmptyRegistriesAndEndsWithNewHosts) {
  ResManager* res = MakeResManager();
  CompleteUpdate();
  engine::GameObject* firstNetwork = engine::GameObject::Find("Network");
  ASSERT_NE(firstNetwork, nullptr);
  // Network hangs below the root and goes with it, so the object found after the second update
  // must be a new one.
  engine::Object::Destroy(res->dontDestroyGo());
  frames.Step(1);

  // Runs the updater again, which stores a new completion; the next CompleteUpdate finishes this
  // second update.
  res->DownloadBundles();
  EXPECT_EQ(openingUpdates, 2);
  EXPECT_EQ(res->BundleCount(), 0u);
  // The list of waiting images is absent, not merely empty, until the new update delivers its
  // images.
  EXPECT_FALSE(res->MissingTexInfos().has_value());
  CompleteUpdate();
  frames.Step(1);
  engine::GameObject* network = engine::GameObject::Find("Network");
  ASSERT_NE(network, nullptr);
  EXPECT_NE(network, firstNetwork);
  ASSERT_NE(res->GameLuaBehaviour(), nullptr);
  // The Game script must sit on the new root and not refer to the one destroyed above.
  EXPECT_EQ(res->GameLuaBehaviour()->gameObject(), res->dontDestroyGo());
}

}  // namespace
