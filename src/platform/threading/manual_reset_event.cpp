/*
 * Implements the event as two flags under one mutex, with a condition variable that wakes waiters
 * to check them again. Closing overrides being set and cannot be undone.
 */
#include "platform/threading/manual_reset_event.h"

namespace engine {

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    set_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  if (!closed_) set_ = false;
}

bool ManualResetEvent::WaitOne() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return set_ || closed_; });
  return !closed_;
}

// A zero time-out just polls the flags. The second return tells a close, which also ends the wait,
// from a real signal.
bool ManualResetEvent::WaitOne(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [this] { return set_ || closed_; })) return false;
  return !closed_;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_ && !closed_;
}

void ManualResetEvent::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    set_ = false;
  }
  changed_.notify_all();
}

bool ManualResetEvent::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace engine
