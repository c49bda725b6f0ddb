/*
 * Registers a log handler for the object's lifetime and stores a copy of each entry it receives.
 * The handler and the readers share one mutex, and readers return copies, so a test can inspect
 * the result while other threads go on logging.
 */
#include "support/log_capture.h"

namespace testsupport {

LogCapture::LogCapture() {
  id_ = engine::Debug::AddHandler([this](const engine::LogEntry& e) {
    std::lock_guard lock(mutex_);
    entries_.push_back(e);
  });
}

// The handler holds this, so it is removed here, before the mutex and the entries are destroyed.
LogCapture::~LogCapture() { engine::Debug::RemoveHandler(id_); }

std::vector<engine::LogEntry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.message);
  return out;
}

std::vector<std::string> LogCapture::messages(engine::LogType type) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& e : entries_)
    if (e.type == type) out.push_back(e.message);
  return out;
}

// Takes no lock itself: count locks the mutex, which is not recursive.
bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

std::size_t LogCapture::count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
  // matches every line.
  for (auto& e : entries_)
    if (e.message.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace testsupport
