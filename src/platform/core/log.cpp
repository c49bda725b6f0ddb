/*
 * Passes each log line to the registered handlers and, when echo is on, to standard error. One
 * registry holds the handlers and the echo flag behind its mutex. Write copies both under the lock
 * and releases it before it prints or calls a handler.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, LogHandler>> handlers;
  std::uint64_t next = 1;
  bool echo = false;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
  }
  return "info";
}

void Debug::Write(LogType type, std::string_view message, std::string_view context) {
  LogEntry entry{type, std::string(message), std::string(context)};
  auto& r = registry();
  // Handlers are copied out so that a handler may log or remove itself without deadlock.
  std::vector<LogHandler> handlers;
  bool echo;
  {
    std::lock_guard lock(r.mutex);
    handlers.reserve(r.handlers.size());
    for (auto& [id, h] : r.handlers) handlers.push_back(h);
    echo = r.echo;
  }
  // The context is not printed; only handlers receive it.
  if (echo) {
    // A mutex of its own, so a slow error stream does not hold up threads that add or remove
    // handlers.
    static std::mutex printMutex;
    std::lock_guard lock(printMutex);
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), entry.message.c_str());
  }
  for (auto& h : handlers) {
    try {
      // Works on the copy taken above: a handler removed meanwhile can still get this line, and
      // one added meanwhile starts with the next.
      h(entry);
    } catch (...) {
      // A failing handler must not break the caller's logging.
    }
  }
}

void Debug::Log(std::string_view m, std::string_view c) { Write(LogType::Log, m, c); }
void Debug::LogWarning(std::string_view m, std::string_view c) { Write(LogType::Warning, m, c); }
void Debug::LogError(std::string_view m, std::string_view c) { Write(LogType::Error, m, c); }
void Debug::LogException(std::string_view m, std::string_view c) { Write(LogType::Exception, m, c); }

std::uint64_t Debug::AddHandler(LogHandler handler) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // Ids count up from 1 and are not reused after a removal.
  auto id = r.next++;
  r.handlers.emplace_back(id, std::move(handler));
  return id;
}

void Debug::RemoveHandler(std::uint64_t id) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // An unknown id matches nothing and leaves the list as it is.
  std::erase_if(r.handlers, [id](auto& p) { return p.first == id; });
}

void Debug::SetEcho(bool on) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.echo = on;
}

}  // namespace engine
