#pragma once
// Fixture for the global settings: a fresh persistent folder, an unloaded preference store, a build
// configuration with three sign-on addresses, unprogrammed platform services, the debug log on
// (so that every line a test could leak is written), and BaseDefine as before its first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base_define.h"
#include "core/logger.h"
#include "core/runtime_data.h"
#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/services.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

class BaseDefineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(dir_.str());
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    RuntimeData::SetLoader([this](std::string_view) { return runtimeRecord_; });
    Logger::SetDebug(true);
  }

  // As after a restart: the preference store is read again and BaseDefine is made anew.
  void Restart() {
    engine::PlayerPrefs::Unload();
    BaseDefine::ResetForTests();
  }
  std::filesystem::path File(const std::string& name) const { return dir_ / name; }
  std::string PrefsFileText() const {
    auto path = std::filesystem::path(engine::PlayerPrefs::FilePath());
    return std::filesystem::exists(path) ? testsupport::ReadFile(path) : std::string();
  }

  std::string runtimeRecord_ =
      R"({"_version":"1.4.2","_serverSSOUrls":["https://sso-a","https://sso-b","https://sso-c"]})";
  testsupport::TempDir dir_;
  testsupport::SingletonReset fresh_;
};
