// The whole start-up road of the sample game, in this process on hand-stepped frames: boot, login,
// sign-on, the opening update with its progress screen, the hand-over to the scripts, the game
// server's messages, the start button and the scripts' quit; then a restart asked for by the scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "assets/download_openning_bundles.h"
#include "assets/full_manifest.h"
#include "assets/my_manifest.h"
#include "assets/res_manager.h"
#include "boot/road_fixture.h"
#include "content/server_content.h"
#include "core/localization_manager.h"
#include "core/lua_manager.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/game_object.h"
#include "support/temp_dir.h"

namespace {

// The server catalogue the sign-on answer carried, by bundle.
std::map<std::string, std::string> ServerHashes(const std::filesystem::path& content) {
  std::ifstream file(content / content::kSignOnCatalogueFile);
  std::stringstream text;
  text << file.rdbuf();
  auto sso = MyManifest::ReadFromText(text.str());
  std::map<std::string, std::string> out;
  if (!sso) return out;
  for (const auto& [name, item] : sso->bundleHashMap) out[name] = item.hash.value_or("");
  return out;
}

class RoadRun : public RoadTest {
 protected:
  // The start button is the player's one part: press it once it shows.
  void PressStartWhenShown() {
    engine::GameObject* button = engine::GameObject::Find("Openning/StartButton");
    if (button != nullptr && button->activeInHierarchy()) button->SendMessage("OnClick");
  }
  bool RunUntilQuit() {
    return StepUntil([&] {
      PressStartWhenShown();
      return engine::Application::quitRequested();
    });
  }
};

TEST_F(RoadRun, FromBootToTheScriptsQuitEveryMilestoneInOrder) {
  Boot();
  ASSERT_TRUE(RunUntilQuit()) << "the road did not complete";

  const char* milestones[] = {
      "Enter LoginScene. Time = ",           // boot: the login scene under its watchdog
      "Time since start up to enter login",  // login
      "ConnectSSO",                          // sign-on
      "SSO http://127.0.0.1:",               //
      "[status] [loading]",                  // the progress screen
      "Đã nhận danh sách cập nhật",          // the opening update: the catalogue matched (the
                                             // Vietnamese table: a fresh install's language)
      "Đang chuẩn bị: 100%",                 // the required part is in
      "ResManager OnInitiated",              // the hand-over
      "[Game] hosted on DontDestroyGo (scripts: server, patched)",  // "Game" runs the patched scripts
      "[Network] answer 3 of 3",                                    // the game server

      "[Network] the game server answered every message",  //
      "[button] Bắt đầu",                                  // the start button
      "[Game] GameStart: the road is complete",            // the start
      "Quit Game",                                         // the scripts quit
  };
  long at = 0;
  for (const char* milestone : milestones) {
    long found = Find(milestone, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << milestone << "\n" << Joined();
    at = found;
  }
  EXPECT_TRUE(Has("[Network] connection state 2 (connected)"));
  EXPECT_TRUE(Has("Finish Enter LoginScene"));
  // No failure box, no failure panel on the way; no asset asked for that the content lacks (the
  // fresh install's table among them).
  EXPECT_FALSE(Has("[box] "));
  EXPECT_FALSE(Has("Cannot load asset")) << Joined();
  // The rescue panels' texts, built in for the same language.
  EXPECT_EQ(LocalizationManager::GetStringFromResource("ClearCache_2"), "Xóa bộ nhớ đệm và khởi động lại?");
  EXPECT_FALSE(Has("[panel] GameFail_MessageBox"));

  // One answer came compressed and arrived inflated.
  EXPECT_TRUE(Has("[Network] answer 2 of 3: 633 bytes, \"gz:a compressed answer, \""));

  // What the update placed in the bundle folder has the server's MD5 (the rest is used where the
  // package has it): the patched scripts and the downloaded resource record among them. And
  // "manifest_" reads.
  const auto server = ServerHashes(Content());
  for (const char* placed : {"lua", "ui__"})
    EXPECT_TRUE(std::filesystem::exists(BundleFolder() / placed)) << placed;
  for (const auto& [bundle, hash] : server) {
    const auto file = BundleFolder() / bundle;
    if (std::filesystem::exists(file)) {
      EXPECT_EQ(engine::Md5HexOfFile(file.string()), hash) << bundle;
    }
  }
  EXPECT_NE(TorvikHot::AssetsRes::FullManifest::Read((BundleFolder() / "manifest_").string()), nullptr);

  // The sound pack came from the first content server into its folder, before the scripts quit.
  EXPECT_LT(Find("[SoundPack] mirrored 16.5K / 16.5K"), Find("Quit Game")) << Joined();
  EXPECT_GE(Find("[SoundPack] mirrored 16.5K / 16.5K"), 0) << Joined();
  for (const char* sound : {"bell.wav", "drum.wav", "horn.wav"})
    EXPECT_EQ(testsupport::ReadFile(BundleFolder() / "DorAzuza" / sound),
              testsupport::ReadFile(Content() / "server" / "DorAzuza" / sound))
        << sound;
  EXPECT_EQ(servers.content()->requestCount("DorAzuza/config.txt"), 1u);
}

TEST_F(RoadRun, ARestartFromTheScriptsSignsOnAgainAndFindsEverythingCurrent) {
  Boot();
  ASSERT_TRUE(StepUntilLine("[Network] the game server answered every message"));
  // Let the optional bundles arrive too and "manifest_" be refreshed (the updater then removes
  // itself), so that the second update has nothing left to fetch.
  ASSERT_TRUE(StepUntil([&] {
    return ResManager::Instance() != nullptr &&
           ResManager::Instance()->GetComponent<DownloadOpenningBundles>() == nullptr;
  }));
  ASSERT_TRUE(std::filesystem::exists(BundleFolder() / "demo_extra"));
  ResManager* front = ResManager::Instance();
  ASSERT_NE(front, nullptr);
  engine::GameObject* main = front->gameObject();
  engine::Ref<engine::GameObject> root = front->dontDestroyGo();
  ASSERT_TRUE(root);
  engine::lua::LuaState* firstState = LuaManager::Instance().GetMainState();
  const std::size_t signOns = servers.signOn()->requestCount();
  const long restartAt = static_cast<long>(Timeline().size());

  // The scripts ask for the restart during a frame, as they would from any of their calls.
  engine::MainThread::Post([] {
    auto restarted = LuaManager::Instance().GetMainState()->DoString(
        "engine.GameObject.Find('Login'):GetComponent('GameStart'):RestartGame()", "restart");
    EXPECT_TRUE(restarted.has_value());
  });
  // The root goes at the end of that frame, while the script state still exists; the state goes a
  // frame later, and sign-on starts again.
  frames.Step(1);
  EXPECT_FALSE(root);
  EXPECT_EQ(LuaManager::Instance().GetMainState(), firstState);
  EXPECT_LT(Find("ConnectSSO", restartAt), 0);
  frames.Step(1);
  EXPECT_GE(Find("ConnectSSO", restartAt), 0);
  ASSERT_TRUE(StepUntil([&] { return servers.signOn()->requestCount() > signOns; }));

  ASSERT_TRUE(StepUntil([&] {
    return Find("[Network] the game server answered every message", restartAt) >= 0;
  })) << Joined();
  // The main object survived; a new root, "Network" and "Game" host were made.
  EXPECT_EQ(ResManager::Instance(), front);
  EXPECT_EQ(front->gameObject(), main);
  EXPECT_NE(front->dontDestroyGo(), nullptr);
  EXPECT_NE(LuaManager::Instance().GetMainState(), firstState);
  EXPECT_GE(Find("ResManager OnInitiated", restartAt), 0);
  // Everything was current: the second update fetched no bundle and no patch.
  EXPECT_GE(Find("ResourceNoNeedDownload", restartAt), 0) << Joined();
}

}  // namespace
