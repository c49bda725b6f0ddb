#pragma once
// Logging switched on into a temporary folder, so the catalogue's Logger lines can be read back.
#include <gtest/gtest.h>

#include "core/logger.h"
#include "platform/core/application.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setPersistentDataPath(dir.str());
    FileDebug::ResetForTests();
    Logger::SetDebug(true);
    log.clear();
  }
  void TearDown() override {
    Logger::SetDebug(false);
    FileDebug::ResetForTests();
  }
  testsupport::TempDir dir;
  testsupport::LogCapture log;
};
