#pragma once
// The client's log facade. Silent until the debug switch is on; then every message goes to the
// engine log and, except exceptions and formatted messages, to the file log "_LOG.log".
#include <atomic>
#include <concepts>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/format.h"
#include "platform/core/log.h"

enum class DebugType { Debug = 1, Warning = 2, Error = 3 };

class FileDebug {
 public:
  // Writes "[Level]text" and a line end under the process-wide lock, flushed before returning.
  // The first line of the process opens (and truncates) the file; a file that cannot be opened
  // or written turns the file log off with one engine-log line.
  static void Log(std::string_view text, DebugType level);
  template <class... Args>
  static void LogFormat(std::string_view format, DebugType level, const Args&... args) {
    Log(engine::Format(format, args...), level);
  }
  static std::string GetFilePrefix();
  static std::string FILEPATH();
  // Closes the file so that the next line opens it again (tests, folder changes).
  static void ResetForTests();
};

template <class T>
concept LogContextObject = requires(const T& o) {
  { o.name() } -> std::convertible_to<std::string>;
};

class Logger {
 public:
  static bool Available() { return debug_.load(std::memory_order_relaxed); }
  static void SetDebug(bool debug);

  static void Log(std::string_view message);
  static void LogRed(std::string_view message) { Colored("red", message); }
  static void LogYellow(std::string_view message) { Colored("yellow", message); }
  static void LogBlue(std::string_view message) { Colored("blue", message); }
  static void LogGreen(std::string_view message) { Colored("green", message); }
  static void LogCyan(std::string_view message) { Colored("cyan", message); }
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  template <LogContextObject Obj>
  static void Log(std::string_view message, const Obj& context) {
    WithContext(engine::LogType::Log, message, context.name());
  }
  template <LogContextObject Obj>
  static void LogWarning(std::string_view message, const Obj& context) {
    WithContext(engine::LogType::Warning, message, context.name());
  }
  template <LogContextObject Obj>
  static void LogError(std::string_view message, const Obj& context) {
    WithContext(engine::LogType::Error, message, context.name());
  }

  template <class... Args>
  static void LogFormat(std::string_view format, const Args&... args) {
    if (Available()) engine::Debug::Log(engine::Format(format, args...));
  }
  static void LogException(const std::exception& e);
  static void LogException(std::string_view what);

 private:
  static void Colored(std::string_view colour, std::string_view message);
  static void WithContext(engine::LogType type, std::string_view message, const std::string& name);
  static inline std::atomic<bool> debug_{false};
};
