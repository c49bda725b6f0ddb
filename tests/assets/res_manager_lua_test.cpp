// The front door as scripts see it, in a real script state.
#include "assets/res_manager_lua.h"

#include <chrono>

#include "assets/bundle_manager.h"
#include "assets/res_manager_fixture.h"
#include "boot/export_table.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "support/content_fixture.h"
#include "support/wait.h"

namespace {

using engine::lua::LuaValue;

// Runs small scripts against the exported ResManager and compares what they return. SetUp first
// builds a working front door with one real bundle, then starts a script state with the export
// table bound; the scripts reach the same front door through ResManager.Instance. Run hands back a
// script's results as values, so the checks stay in C++. State set on one side, such as the
// preferred font, is read back on the other.
class ResManagerLuaTest : public ResManagerTest {
 protected:
  void SetUp() override {
    ResManagerTest::SetUp();
    engine::MainThread::BindToCurrentThread();
    ResManager::InstallLoaderServices();
    std::filesystem::create_directories(BundleFolder());
    testsupport::BundleBuilder("ui_p")
        .Add("Assets/HotRes/UI/Note.txt", "bundle note")
        .WriteTo(BundleFolder() / "ui_p");
    res = MakeResManager();
    for (const char* name : {"login", "global_p", "text"}) {
      auto ab = std::make_shared<AB>();
      ab->bundle = name;
      res->AddAB(ab);
    }
    res->AddAB(AB::Parse("ui_p=Assets/HotRes/UI/=1=Note.txt==1===11111111111111111111111111111111=True"));
    engine::Coroutine c = res->StartCoroutine(BundleManager::Instance().Initiate(res, res->AsCatalogue()));
    ASSERT_TRUE(c.isDone());
    // The script state of the game, bound with its export table.
    BindCustom::Install();
    // An earlier state is dropped before StartInit, so the globals of another test cannot leak
    // into this one. The export table is installed before the new state starts.
    LuaManager::ClearInstance();
    LuaManager::Instance().StartInit();
    state = LuaManager::Instance().GetMainState();
    ASSERT_NE(state, nullptr);
  }
  // A script that fails is reported here and yields an empty list, which is why callers assert the
  // size before they index the results.
  std::vector<LuaValue> Run(const std::string& code) {
    auto results = state->DoString(code, "test");
    EXPECT_TRUE(results.has_value()) << code;
    return results.value_or(std::vector<LuaValue>{});
  }

  ResManager* res = nullptr;
  engine::lua::LuaState* state = nullptr;
};

TEST_F(ResManagerLuaTest, ScriptsReachTheRegistriesAndAssets) {
  // "note.TXT" and "UI_P" differ in case from the records and are still found. The asset's name
  // comes back without its extension, as "Note".
  auto r = Run(R"(
    local res = ResManager.Instance
    local note = res:GetAsset("note.TXT", "text")
    return res:HasBundle("UI_P"), res:HasBundle("nothing"), res:HasImage("Logo.png"),
           ResManager.IsBundleLocalOnly("city"), note ~= nil and note.name, res:GetTexture("nowhere.png") == nil)");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0], LuaValue(true));
  EXPECT_EQ(r[1], LuaValue(false));
  EXPECT_EQ(r[2], LuaValue(false));
  EXPECT_EQ(r[3], LuaValue(true));  // first launch: the local-only names, records or not
  EXPECT_EQ(r[4], LuaValue(std::string("Note")));
  EXPECT_EQ(r[5], LuaValue(true));
}

TEST_F(ResManagerLuaTest, ScriptsReadAndWriteThePreferredFont) {
  auto round = std::make_shared<engine::Font>("Round.ttf");
  // Writing nil clears the stored font and does not leave nil behind: the next read gives the
  // built-in font again, equal to the one kept before.
  auto r = Run(R"(
    local res = ResManager.Instance
    local first = res.PreferredFont.name
    local kept = res.PreferredFont
    res.PreferredFont = nil
    return first, res.PreferredFont == kept)");
  // On a failed script the captured log is printed, since the script's error text would otherwise
  // not show in the test's output.
  ASSERT_EQ(r.size(), 2u) << testing::PrintToString(log.messages());
  EXPECT_EQ(r[0], LuaValue(std::string("Arial.ttf")));  // none stored: the built-in font
  EXPECT_EQ(r[1], LuaValue(true));                      // cleared, then the built-in one again
  // Set from C++ and read by a script, to show that both sides use one stored value.
  res->SetPreferredFont(round);
  auto named = Run("return ResManager.Instance.PreferredFont.name");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0], LuaValue(std::string("Round.ttf")));
}

TEST_F(ResManagerLuaTest, ScriptsAskTheProgressOfABundleBeingDownloaded) {
  // No download runner on the object: nothing is selected and the progress is 0.
  auto r = Run(R"(
    local res = ResManager.Instance
    res:GetDownloadingBundle("ui_p")
    return res:GetBundleSize() == 0)");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], LuaValue(true));
}

TEST_F(ResManagerLuaTest, PreloadCallsTheScriptOnceTheAssetIsCached) {
  Run(R"(
    loaded = false
    ResManager.Instance:PreloadAssetAsync("Note.txt", "text", function() loaded = true end))");
  // The callback leaves its mark in a script global, which is polled between frames because the
  // preload may need several of them.
  auto loaded = [&] { return Run("return loaded")[0] == LuaValue(true); };
  EXPECT_TRUE(testsupport::StepUntil(frames, loaded, {.patience = std::chrono::milliseconds(100)}));
  // TryGetAsset looks in the cache without loading, so a hit means the preload itself put the
  // asset there.
  EXPECT_NE(BundleManager::Instance().TryGetAsset("Note.txt"), nullptr);
}

TEST_F(ResManagerLuaTest, AnUnknownTypeNameIsAScriptError) {
  // Calls DoString directly because Run would count the expected script error as a test failure.
  auto results = state->DoString("return ResManager.Instance:GetAsset('Note.txt', 'sprite')", "test");
  EXPECT_FALSE(results.has_value());
  EXPECT_TRUE(log.contains("unknown asset type \"sprite\""));
}

}  // namespace
