#pragma once
// Logging switched on into a temporary folder, so the catalogue's Logger lines can be read back.
#include <gtest/gtest.h>

#include "core/logger.h"
#include "platform/core/application.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(dir.str());
    Logger::SetDebug(true);
    log.clear();
  }
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::LogCapture log;
};
