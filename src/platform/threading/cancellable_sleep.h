#pragma once
// A sleep that another thread can cut short, for job threads that pause between turns and must stop
// promptly when told to.
#include <chrono>

#include "platform/threading/manual_reset_event.h"

namespace engine {

class CancellableSleep {
 public:
  // True when the whole time passed; false at once, or as soon as it happens, when cancelled.
  bool SleepFor(std::chrono::milliseconds duration) { return !cancelled_.WaitOne(duration); }
  // Wakes every sleeper; later sleeps return false at once.
  void Cancel() { cancelled_.Set(); }
  bool IsCancelled() const { return cancelled_.IsSet(); }

 private:
  ManualResetEvent cancelled_;
};

}  // namespace engine
