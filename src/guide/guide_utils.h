#pragma once
// The guide's own small log: the three most recent messages, kept for authoring tools. Nothing
// prints them; they reach neither the engine log nor Logger. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Guide {

struct LogContent {
  std::string Msg;
  std::int32_t Type = 0;  // 0 log, 1 warning, 2 error
};

class Utils {
 public:
  static const std::vector<LogContent>& Logs() { return logs_; }
  static void Log(std::string_view msg) { AddToLogs(0, msg); }
  static void LogWarning(std::string_view msg) { AddToLogs(1, msg); }
  static void LogError(std::string_view msg) { AddToLogs(2, msg); }
  // Appends the entry and drops the oldest once more than three are held.
  static void AddToLogs(std::int32_t type, std::string_view msg);
  static void ResetForTests() { logs_.clear(); }

 private:
  static inline std::vector<LogContent> logs_;
};

}  // namespace Guide
