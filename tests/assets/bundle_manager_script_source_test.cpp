// Script bundles reach the script store through the bundle loader and leave nothing loaded.
#include "assets/bundle_manager_script_source.h"

#include "core/lua_manager.h"
#include "support/bundle_manager_fixture.h"

namespace bundletest {
namespace {

class BundleScripts : public BundleManagerTest {
 protected:
  // The Lua manager and its bundle source are process-wide, so both ends of each test clear them.
  // Clearing here means the test starts with no scripts left by an earlier one.
  BundleScripts() { LuaManager::ClearInstance(); }
  ~BundleScripts() override {
    // The source is detached too: the pointer is static and would otherwise stay set for later
    // tests.
    LuaManager::SetBundleSource(nullptr);
    LuaManager::ClearInstance();
  }
};

TEST_F(BundleScripts, ScriptTextsComeInBundleOrderAndTheBundleIsUnloaded) {
  testsupport::BundleBuilder lua("lua_game");
  lua.Add("assets/lua2/Game.lua.txt", "return { v = 'game' }")
      .Add("assets/lua2/ui/main.lua.txt", "return { v = 'main' }");
  WriteLocal(lua);
  catalogue->InternalAddAB(Record("lua_game", {"Assets/lua2/Game.lua.txt", "Assets/lua2/ui/main.lua.txt"}));
  UseCatalogue();

  auto texts = BundleManagerScriptSource::Shared().LoadTexts("lua_game");
  ASSERT_TRUE(texts);
  ASSERT_EQ(texts->size(), 2u);
  // The asset name comes back in lower case, although the bundle and the catalogue were given
  // "Game.lua.txt".
  EXPECT_EQ((*texts)[0].first, "assets/lua2/game.lua.txt");
  EXPECT_EQ((*texts)[1].second, "return { v = 'main' }");
  BundleManagerScriptSource::Shared().UnloadBundle("lua_game");
  EXPECT_FALSE(manager().IsBundleLoaded("lua_game"));

  // The source has to be set before LoadLuaBundle, which reads its texts through it.
  LuaManager::SetBundleSource(&BundleManagerScriptSource::Shared());
  LuaManager& scripts = LuaManager::Instance();
  scripts.StartInit();
  scripts.Initiate();
  scripts.LoadLuaBundle("lua_game");
  // Scripts are fetched by the path below "assets/lua2/" without ".txt", so
  // "assets/lua2/ui/main.lua.txt" answers to "ui/main.lua".
  EXPECT_EQ(*scripts.Fetch("Game.lua").Get("v").As<std::string>(), "game");
  EXPECT_EQ(*scripts.Fetch("ui/main.lua").Get("v").As<std::string>(), "main");
  // No UnloadBundle call was made this time: LoadLuaBundle releases the bundle itself.
  EXPECT_FALSE(manager().IsBundleLoaded("lua_game"));

  testsupport::LogCapture log;
  scripts.LoadLuaBundle("lua_absent");
  EXPECT_TRUE(log.contains("No bundle: lua_absent"));
  EXPECT_TRUE(log.contains("No lua bundle for lua_absent"));
}

}  // namespace
}  // namespace bundletest
