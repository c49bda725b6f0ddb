#pragma once
// Fixture: the persistent data folder points at a fresh temporary folder and the preference store
// starts unloaded; both are put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "support/temp_dir.h"

class PersistentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath(dir_.str());
    engine::PlayerPrefs::Unload();
  }
  void TearDown() override {
    engine::PlayerPrefs::Unload();
    engine::Application::setPersistentDataPath(previous_);
  }

  testsupport::TempDir dir_;
  std::string previous_;
};
