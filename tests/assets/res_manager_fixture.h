#pragma once
// A persistent data folder and a package path in a temporary folder, Logger on, the front
// door's static half forgotten before and after, and a live ResManager on "Main" whose opening
// updates are only counted.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/my_downloading_ui.h"
#include "assets/res_manager.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

class ResManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath((dir / "persistent").string());
    engine::Application::setDataPath((dir / "game.apk").string());
    Logger::SetDebug(true);
    // A made front door starts an opening update; here it is only counted.
    ResManager::SetOpeningUpdater([this](ResManager&, MyDownloadingUI*, auto) { ++openingUpdates; });
  }
  std::filesystem::path BundleFolder() const { return dir / "persistent" / "lz4_spinenew"; }
  ResManager* MakeResManager() { return engine::GameObject::Create("Main")->AddComponent<ResManager>(); }

  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  int openingUpdates = 0;
};
