#pragma once
// Turns the client's debug log on for one test, with the file log in a fresh temporary folder.
#include "core/logger.h"
#include "platform/core/application.h"
#include "support/temp_dir.h"

namespace testsupport {

class DebugLogOn {
 public:
  DebugLogOn() {
    saved_ = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath(dir_.str());
    FileDebug::ResetForTests();
    Logger::SetDebug(true);
  }
  ~DebugLogOn() {
    Logger::SetDebug(false);
    FileDebug::ResetForTests();
    engine::Application::setPersistentDataPath(saved_);
  }
  DebugLogOn(const DebugLogOn&) = delete;
  DebugLogOn& operator=(const DebugLogOn&) = delete;

 private:
  TempDir dir_;
  std::string saved_;
};

}  // namespace testsupport
