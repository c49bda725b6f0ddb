#pragma once
// A device for the boot: a persistent folder, a package holding "manifest_in" and the start-up
// bundles, the built-in panel templates of the sample content, scenes found in loaded bundles,
// and a boot scene object carrying Initial.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/bundle_manager.h"
#include "assets/res_manager.h"
#include "boot/initial.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "network/tracker.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/services.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"
#include "support/wait.h"

class InitialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(Persistent().string());
    engine::Application::setDataPath((dir / "game.apk").string());
    engine::Application::setBuiltinResourcesPath(dir.str());
    Logger::SetDebug(true);
    WriteBuiltins();
  }
  void TearDown() override {
    engine::FrameLoop::Reset();
    testsupport::FrameDriver::ResetWorld();
  }

  std::filesystem::path Persistent() const { return dir / "persistent"; }
  std::filesystem::path BundleFolder() const { return Persistent() / "lz4_spinenew"; }

  void WriteBuiltins() {
    auto source = [](const char* file) {
      return testsupport::ReadFile(std::string(TORVIK_SOURCE_DIR) + "/content/builtin/" + file);
    };
    testsupport::BundleBuilder("builtin")
        .Add("resources/GameButtonPanel.prefab", source("GameButtonPanel.prefab"))
        .Add("resources/GameFail_MessageBox.prefab", source("GameFail_MessageBox.prefab"))
        .Add("resources/Scenes/Boot.unity", source("Scenes/Boot.unity"))
        .Add("resources/Text/string_en.txt", source("Text/string_en.txt"))
        .WriteTo(dir / "builtin.bundle");
  }

  // The package: the start-up bundles and the catalogue naming them. `withLogin` false leaves the
  // login bundle out of both; `withScene` false gives a login bundle without its scene.
  std::string WritePackage(bool withLogin = true, bool withScene = true, bool withCatalogue = true) {
    testsupport::BundleBuilder login("login"), global("global_p"), text("text");
    if (withScene) login.Add("Assets/HotRes/Login/Login.unity", R"({"objects":[{"name":"LoginRoot"}]})");
    login.Add("Assets/HotRes/Login/Note.txt", "login note");
    global.Add("Assets/HotRes/Global/Common.txt", "common");
    global.Add("Assets/HotRes/Global/MessageBox.prefab",
               testsupport::ReadFile(std::string(TORVIK_SOURCE_DIR) +
                                     "/content/bundles/global_p/UI/MessageBox.prefab"));
    text.Add("Assets/HotRes/Text/string_en.txt", "[]");
    auto record = [](const testsupport::BundleBuilder& b, const std::string& prefix,
                     const std::string& assets) {
      return b.name() + "=Assets/HotRes/" + prefix + "/=1=" + assets + "==1===" + engine::Md5Hex(b.Bytes()) +
             "=False\n";
    };
    std::string catalogue;
    if (withLogin) catalogue += record(login, "Login", withScene ? "Login.unity,Note.txt" : "Note.txt");
    catalogue +=
        record(global, "Global", "Common.txt,MessageBox.prefab") + record(text, "Text", "string_en.txt");
    testsupport::PackageBuilder package;
    if (withCatalogue) package.Add("assets/manifest_in", catalogue);
    if (withLogin) package.AddBundle(login);
    package.AddBundle(global).AddBundle(text).WriteTo(dir / "game.apk");
    return catalogue;
  }

  // The boot scene as the host opens it: one object with Initial, scenes found in loaded bundles.
  Initial* Boot() {
    engine::SceneManager::SetSceneSource(engine::FindSceneText);
    engine::SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
    engine::SceneManager::SetBootSceneName("Boot");  // the built-in boot scene, for restarts
    initial = engine::GameObject::Create("Initial")->AddComponent<Initial>();
    return initial.get();
  }

  // Frames of `dt` until `done`, waiting (bounded) for worker threads between frames.
  bool StepUntil(const std::function<bool()>& done, double dt = 0, int maxFrames = 300) {
    return testsupport::StepUntil(
        frames, done, {.dt = dt, .maxFrames = maxFrames, .patience = std::chrono::milliseconds(100)});
  }
  bool LoginSceneIn() { return engine::GameObject::Find("LoginRoot") != nullptr; }
  bool FailurePanelUp() { return engine::GameObject::Find("GameFail_MessageBox(Clone)") != nullptr; }
  std::size_t RescuePanels() {
    std::size_t n = 0;
    for (auto* go : engine::FindObjectsOfType<engine::GameObject>(true))
      if (go->name().starts_with("GameButtonPanel")) ++n;
    return n;
  }

  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  engine::Ref<Initial> initial;
};
