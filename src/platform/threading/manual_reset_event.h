#pragma once
// An event that stays signalled until reset: every waiter is released while it is set.
// Closing releases every waiter for good, so a thread never blocks on an event whose owner is gone.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  // Blocks until the event is set; false when it was (or gets) closed instead.
  bool WaitOne();
  // As WaitOne, giving up after the time-out; false on time-out or when closed.
  bool WaitOne(std::chrono::milliseconds timeout);
  bool IsSet() const;
  // Set and Reset do nothing afterwards; waits return false at once.
  void Close();
  bool IsClosed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
  bool closed_ = false;
};

}  // namespace engine
