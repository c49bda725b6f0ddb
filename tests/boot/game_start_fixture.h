#pragma once
// A login scene against the loopback sign-on server: the build's sign-on addresses point at one
// server under different path prefixes ("/a/", "/b/", ...), the boxes the sign-on step shows are
// recorded and their buttons pressed by the test, frames are stepped by hand, and the debug log
// is on so that every line a test could leak is written and captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/game_start.h"
#include "boot/game_start_links.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/runtime_data.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "signon/sign_on_server.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"
#include "support/wait.h"

class GameStartTest : public ::testing::Test {
 protected:
  struct ShownBox {
    SignOnBox box;
    bool closed = false;
  };

  void SetUp() override {
    engine::Application::setPersistentDataPath(dir_.str());
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    Logger::SetDebug(true);
    ASSERT_TRUE(server_.Start());
    server_.SetRecord(signon::SignOnRecord::Local("http://127.0.0.1:9/cdn", "127.0.0.1:10801"));
    UseAddresses({"a"});

    GameStartLinks& links = GameStartLinks::Current();
    links.showMessageBox = [this](SignOnBox box) { boxes_.push_back({std::move(box), false}); };
    links.getString = [](const std::string& key) { return "<" + key + ">"; };
    links.resManagerExists = [this] { return resManager_; };
    links.createMainFromTemplate = [this] {
      ++mainsMade_;
      return engine::GameObject::Create("Main(Clone)");
    };
    links.downloadBundles = [this] { ++openingUpdates_; };
    links.destroyDontDestroyGo = [this] { ++persistentRootsDestroyed_; };
    links.clearSounds = [this] { ++soundClears_; };
  }

  void TearDown() override {
    server_.Stop();
    driver_.Step(1);
    testsupport::FrameDriver::ResetWorld();
  }

  // The build's sign-on addresses: one per prefix, all served by server_.
  void UseAddresses(const std::vector<std::string>& prefixes) {
    std::string list;
    for (const auto& p : prefixes)
      list += std::string(list.empty() ? "" : ",") + "\"" + server_.baseUrl() + p + "/\"";
    record_ = R"({"_version":"1.4.2","_channel":"googleplay","_serverSSOUrls":[)" + list + "]}";
    RuntimeData::ResetForTests();
    RuntimeData::SetLoader([this](std::string_view) { return record_; });
  }

  // The sign-on object of the login scene; its first frame ends the permission wait.
  GameStart* MakeGameStart() {
    engine::GameObject* go = engine::GameObject::Create("GameStart");
    return go->AddComponent<GameStart>();
  }

  // Steps until the condition holds, waiting between frames for the loopback server's answers.
  bool StepUntil(const std::function<bool()>& condition, double dt = 1.0 / 30) {
    return testsupport::StepUntil(driver_, condition, testsupport::WhileHttpInFlight(dt, 300));
  }
  bool StepUntilBoxes(std::size_t count) {
    return StepUntil([&] { return boxes_.size() >= count; });
  }
  bool StepUntilMain() {
    return StepUntil([&] { return engine::GameObject::Find("Main") != nullptr; });
  }
  // Presses a button of the latest box.
  void Press(int button) {
    ShownBox& shown = boxes_.back();
    auto close = [&shown] { shown.closed = true; };
    (button == 1 ? shown.box.onButton1 : shown.box.onButton2)(close);
  }

  // The prefixes of the sign-on requests, in order.
  std::vector<std::string> RequestedPrefixes() const {
    std::vector<std::string> out;
    for (const auto& r : server_.requests()) out.push_back(r.path.substr(1, r.path.find('/', 1) - 1));
    return out;
  }
  // The names of the analytics events the attribution service received, in order.
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& c : engine::services::Services::Calls())
      if (c.method == "SendEvent") out.push_back(c.args[0].get<std::string>());
    return out;
  }
  static int CountOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
  }

  testsupport::TempDir dir_;
  testsupport::SingletonReset fresh_;
  testsupport::LogCapture log_;
  testsupport::FrameDriver driver_;
  signon::SignOnServer server_;
  std::string record_;
  std::vector<ShownBox> boxes_;
  bool resManager_ = false;
  int mainsMade_ = 0, openingUpdates_ = 0, persistentRootsDestroyed_ = 0, soundClears_ = 0;
};
