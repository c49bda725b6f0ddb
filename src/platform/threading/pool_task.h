#pragma once
// The handle of a job run on the worker pool: polled for completion by frame tasks, read once done.
// The pool thread publishes the result (or the failure) first and the completion flag last.
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/threading/manual_reset_event.h"

namespace engine {

class PoolTaskBase {
 public:
  enum class Status { Pending, Succeeded, Faulted, Canceled };

  bool isDone() const { return status_.load(std::memory_order_acquire) != Status::Pending; }
  bool isFaulted() const { return status_.load(std::memory_order_acquire) == Status::Faulted; }
  // The job never ran: the pool shut down, or refused it, before a thread picked it up.
  bool isCanceled() const { return status_.load(std::memory_order_acquire) == Status::Canceled; }
  Status status() const { return status_.load(std::memory_order_acquire); }
  // What the job threw; empty unless faulted. Read after isDone().
  const std::string& error() const { return error_; }

  // For threads that may block (tests, shutdown paths); frame code polls isDone() instead.
  void Wait() { done_.WaitOne(); }
  bool Wait(std::chrono::milliseconds timeout) { return done_.WaitOne(timeout); }

  // Pool side.
  void Fail(std::string what) {
    error_ = std::move(what);
    Finish(Status::Faulted);
  }
  void Cancel() { Finish(Status::Canceled); }

 protected:
  void Finish(Status s) {
    status_.store(s, std::memory_order_release);
    done_.Set();
  }
  void RequireSuccess() const {
    if (status() != Status::Succeeded)
      throw std::logic_error("pool task has no result (not done, failed or canceled)");
  }

 private:
  std::atomic<Status> status_{Status::Pending};
  std::string error_;
  ManualResetEvent done_;
};

template <class T>
class PoolTask : public PoolTaskBase {
 public:
  const T& result() const {
    RequireSuccess();
    return *value_;
  }
  void Succeed(T value) {
    value_.emplace(std::move(value));
    Finish(Status::Succeeded);
  }

 private:
  std::optional<T> value_;
};

template <>
class PoolTask<void> : public PoolTaskBase {
 public:
  void result() const { RequireSuccess(); }
  void Succeed() { Finish(Status::Succeeded); }
};

}  // namespace engine
