/*
 * Collects engine log lines and prints them later. The handler that Awake registers queues entries
 * in a mutex-guarded inbox on the logging thread; Flush empties it on each Update and once more on
 * destruction.
 */
#include "platform/ui/log_viewer.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/headless_print.h"

namespace engine {

struct LogViewer::Inbox {
  std::mutex mutex;
  std::deque<std::string> lines;
};

LogViewer::~LogViewer() { Unhook(); }

void LogViewer::Awake() {
  inbox_ = std::make_shared<Inbox>();
  // The handler does not own the inbox, so a call arriving after the viewer is gone finds nothing
  // and returns.
  std::weak_ptr<Inbox> weak = inbox_;
  handler_ = Debug::AddHandler([weak](const LogEntry& entry) {
    auto inbox = weak.lock();
    if (!inbox) return;
    std::lock_guard lock(inbox->mutex);
    inbox->lines.push_back(std::string(LogTypeName(entry.type)) + " " + entry.message);
  });
  ui::Print("[log] viewer open");
}

void LogViewer::Update() { Flush(); }

void LogViewer::Flush() {
  if (!inbox_) return;
  std::deque<std::string> lines;
  {
    std::lock_guard lock(inbox_->mutex);
    // Swapping keeps the lock short. Printing happens after it is released, so a sink that logs
    // can queue its line for the next flush instead of deadlocking.
    lines.swap(inbox_->lines);
  }
  for (const auto& line : lines) {
    ui::Print("[log] " + line);
    ++shown_;
  }
}

void LogViewer::OnDestroy() {
  Flush();
  Unhook();
}

// Zero means no handler, so the destructor running after OnDestroy does not remove it twice.
void LogViewer::Unhook() {
  if (handler_) Debug::RemoveHandler(handler_);
  handler_ = 0;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::LogViewer, "LogViewer", engine::MonoBehaviour, )
