/*
 * Writes log messages to the engine log and to a file. The Logger methods test the debug switch
 * first, then write to the engine log, then hand the text to FileDebug::Log, which opens the file
 * on demand. The file state is shared by the process and guarded by one mutex; a failure turns the
 * file log off until ResetForTests.
 */
#include "core/logger.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/core/application.h"
#include "platform/core/file_access.h"

namespace {

// A null file with failed unset means not opened yet; with failed set, no further attempt is made.
struct FileLog {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool failed = false;
  std::string prefix;
};

FileLog& fileLog() {
  static FileLog f;
  return f;
}

const char* levelName(DebugType level) {
  switch (level) {
    case DebugType::Debug: return "Debug";
    case DebugType::Warning: return "Warning";
    case DebugType::Error: return "Error";
  }
  return "Debug";
}

}  // namespace

std::string FileDebug::GetFilePrefix() {
  auto& f = fileLog();
  if (f.prefix.empty()) f.prefix = "/";
  return f.prefix;
}

std::string FileDebug::FILEPATH() {
  return engine::Application::persistentDataPath() + GetFilePrefix() + "_LOG.log";
}

void FileDebug::Log(std::string_view text, DebugType level) {
  auto& f = fileLog();
  std::string line = std::string("[") + levelName(level) + "]" + std::string(text) + "\n";
  std::string failure;
  {
    std::lock_guard lock(f.mutex);
    // Leaving here after a failure also keeps the warning below to a single line.
    if (f.failed) return;
    if (!f.file) {
      std::string path;
      // An exception while building the path leaves it empty, which counts below as a failed
      // opening, so it does not reach the code that logs.
      try {
        path = FILEPATH();
      } catch (...) {
      }
      std::string reason;
      f.file = path.empty() ? nullptr : engine::OpenPrivateFileForWriting(path, reason);
      if (f.file) {
        static const char bom[] = "\xEF\xBB\xBF";
        // A file that cannot take the UTF-8 byte order mark is closed and treated as not opened.
        if (std::fwrite(bom, 1, 3, f.file) != 3) {
          std::fclose(f.file);
          f.file = nullptr;
        }
      }
      if (!f.file) {
        f.failed = true;
        failure = "File log off: cannot open " + path + (reason.empty() ? "" : ": " + reason);
      }
    }
    if (f.file) {
      bool ok = std::fwrite(line.data(), 1, line.size(), f.file) == line.size();
      // The flush stands before "&& ok" so that it runs even after a short write.
      ok = std::fflush(f.file) == 0 && ok;
      if (!ok) {
        std::fclose(f.file);
        f.file = nullptr;
        f.failed = true;
        failure = "File log off: cannot write " + FILEPATH();
      }
    }
  }
  // Reported outside the lock: the engine log's handlers may log again.
  if (!failure.empty()) engine::Debug::LogWarning(failure);
}

void FileDebug::ResetForTests() {
  auto& f = fileLog();
  std::lock_guard lock(f.mutex);
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
  f.failed = false;
}

void Logger::SetDebug(bool debug) {
  // exchange returns the old value, so only a real change is announced. The line goes straight to
  // the engine log because Logger::Log would be silent after switching off.
  if (debug_.exchange(debug) == debug) return;
  engine::Debug::Log(std::string("<color=yellow>Game Open LOG ") + (debug ? "True" : "False") + "</color>");
}

void Logger::Log(std::string_view message) {
  if (!Available()) return;
  engine::Debug::Log(message);
  FileDebug::Log(message, DebugType::Debug);
}

void Logger::LogWarning(std::string_view message) {
  if (!Available()) return;
  engine::Debug::LogWarning(message);
  FileDebug::Log(message, DebugType::Warning);
}

void Logger::LogError(std::string_view message) {
  if (!Available()) return;
  engine::Debug::LogError(message);
  FileDebug::Log(message, DebugType::Error);
}

void Logger::Colored(std::string_view colour, std::string_view message) {
  if (!Available()) return;
  engine::Debug::Log("<color=" + std::string(colour) + ">" + std::string(message) + "</color>");
  // The file gets the text without the colour tags.
  FileDebug::Log(message, DebugType::Debug);
}

void Logger::WithContext(engine::LogType type, std::string_view message, const std::string& name) {
  if (!Available()) return;
  engine::Debug::Write(type, message, name);
  // Types other than Warning and Error are filed as Debug.
  DebugType level = type == engine::LogType::Warning ? DebugType::Warning
                    : type == engine::LogType::Error ? DebugType::Error
                                                     : DebugType::Debug;
  FileDebug::Log("Content: " + name + " Message : " + std::string(message), level);
}

void Logger::LogException(const std::exception& e) { LogException(std::string_view(e.what())); }

void Logger::LogException(std::string_view what) {
  if (!Available()) return;
  engine::Debug::LogException(what);
}
