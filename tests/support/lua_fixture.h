/*
 * Gives each test a clean script manager fed from memory instead of real bundles. SetUp binds the
 * main thread, points the data path at the temporary folder and installs the fake source; a test
 * then calls Ready with its script texts, or drives the manager itself.
 */
#pragma once
// A fresh script state manager per test, with script bundles handed in as texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace testsupport {

// Serves bundles from a map and records the names asked for and unloaded, for tests to check.
class FakeScriptBundles : public ScriptBundleSource {
 public:
  using Texts = std::vector<std::pair<std::string, std::string>>;
  void Add(const std::string& bundle, Texts texts) { bundles[bundle] = std::move(texts); }
  std::optional<Texts> LoadTexts(const std::string& name) override {
    // Recorded before the lookup, so names that are not found appear in the list too.
    loaded.push_back(name);
    auto it = bundles.find(name);
    if (it == bundles.end()) return std::nullopt;
    return it->second;
  }
  void UnloadBundle(const std::string& name) override { unloaded.push_back(name); }

  std::map<std::string, Texts> bundles;
  std::vector<std::string> loaded, unloaded;
};

class LuaManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    engine::Application::setPersistentDataPath(dir.str());
    Logger::SetDebug(true);
    LuaManager::SetBundleSource(&bundles);
  }
  // A started, initiated manager holding one bundle "lua_main" with these texts.
  LuaManager& Ready(FakeScriptBundles::Texts texts) {
    // Drops any earlier manager, so a second Ready in one test starts from a new one.
    LuaManager::ClearInstance();
    LuaManager& m = LuaManager::Instance();
    m.StartInit();
    // The texts must be in the source before the manager is told to load the bundle.
    bundles.Add("lua_main", std::move(texts));
    m.LoadLuaBundle("lua_main");
    m.Initiate();
    return m;
  }
  // Member order matters. Destruction runs backwards: the capture unhooks first, then the reset
  // clears the manager's pointer to the bundles while they still exist, and the folder goes last.
  TempDir dir;
  FakeScriptBundles bundles;
  SingletonReset fresh;
  LogCapture capture;
};

}  // namespace testsupport
