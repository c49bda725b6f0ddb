#pragma once
// Collects engine-log lines for the lifetime of the object (lines from any thread).
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<engine::LogEntry> entries() const;
  std::vector<std::string> messages() const;
  std::vector<std::string> messages(engine::LogType type) const;
  // True when any captured line contains the text.
  bool contains(const std::string& text) const;
  std::size_t count(const std::string& text) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<engine::LogEntry> entries_;
  std::uint64_t id_;
};

}  // namespace testsupport
