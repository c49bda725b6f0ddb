#pragma once
// Engine log: four levels, kept verbatim (rich-text colour tags included), with handlers that
// may be called on whatever thread logged the line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
  std::string context;  // name of the object the line is about, may be empty
};

using LogHandler = std::function<void(const LogEntry&)>;

class Debug {
 public:
  static void Log(std::string_view message, std::string_view context = {});
  static void LogWarning(std::string_view message, std::string_view context = {});
  static void LogError(std::string_view message, std::string_view context = {});
  static void LogException(std::string_view message, std::string_view context = {});
  static void Write(LogType type, std::string_view message, std::string_view context = {});

  // Handlers run on the logging thread, in the order they were added. Returns an id for removal.
  static std::uint64_t AddHandler(LogHandler handler);
  static void RemoveHandler(std::uint64_t id);

  // Whether lines are also printed to standard error (the headless host turns this on).
  static void SetEcho(bool on);
};

const char* LogTypeName(LogType type);

}  // namespace engine
