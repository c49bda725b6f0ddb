#pragma once
// A pool of worker threads and I/O threads with adjustable maximum counts. Threads start on demand,
// up to the maximum of their kind, so the maximum bounds how many jobs of a kind run at once.
// Shutdown drops the jobs not yet started and joins every thread; the pool may be used again later.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/threading/pool_task.h"

namespace engine {

enum class WorkKind { Worker, Io };

class WorkerPool {
 public:
  // The process-wide pool. It is never destroyed; the host calls Shutdown before the process ends.
  static WorkerPool& Shared();

  WorkerPool();  // maximum: the processor count (at least 4) for each kind
  WorkerPool(int maxWorkerThreads, int maxIoThreads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False (and nothing changes) when either count is below 1. Lowering a maximum retires surplus
  // threads as soon as they finish their current job.
  bool SetMaxThreads(int workerThreads, int ioThreads);
  void GetMaxThreads(int& workerThreads, int& ioThreads) const;

  // False when the pool is shutting down; the job is then dropped. A job that throws is logged.
  bool QueueUserWorkItem(std::function<void()> job) { return Queue(WorkKind::Worker, std::move(job)); }
  bool QueueIoWorkItem(std::function<void()> job) { return Queue(WorkKind::Io, std::move(job)); }
  bool Queue(WorkKind kind, std::function<void()> job);

  // Runs fn on a pool thread and returns its handle. What fn throws makes the task faulted.
  template <class F>
  std::shared_ptr<PoolTask<std::invoke_result_t<F>>> Run(F fn, WorkKind kind = WorkKind::Worker);

  // Stops accepting work, cancels queued jobs, waits for running ones and joins every thread.
  // Must not be called from a pool thread.
  void Shutdown();

  int ThreadCount() const;  // live threads of both kinds
  int PendingCount() const;

 private:
  struct Lane {
    std::deque<std::function<void()>> queue;
    std::condition_variable wake;
    int max = 1;
    int threads = 0;
    int idle = 0;
    int starting = 0;  // started threads that have not yet looked at the queue
  };
  struct Thread {
    std::thread thread;
    bool exited = false;
  };

  void Loop(WorkKind kind, Thread* self);
  // False when a needed thread could not be started.
  bool StartThreadsLocked(WorkKind kind, std::list<Thread>& exited);
  void ReapExitedLocked(std::list<Thread>& out);
  Lane& lane(WorkKind kind) { return kind == WorkKind::Worker ? worker_ : io_; }

  mutable std::mutex mutex_;
  std::mutex shutdownMutex_;
  std::condition_variable allExited_;
  Lane worker_, io_;
  std::list<Thread> threads_;
  bool stopping_ = false;
};

namespace detail {

// Owns a task's function until a pool thread runs it; dropped unrun, it cancels the task.
template <class R, class F>
struct TaskRunner {
  TaskRunner(std::shared_ptr<PoolTask<R>> t, F f) : task(std::move(t)), fn(std::move(f)) {}
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  ~TaskRunner() {
    if (!ran) task->Cancel();
  }
  void operator()() {
    ran = true;
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        task->Succeed();
      } else {
        task->Succeed(fn());
      }
    } catch (const std::exception& e) {
      task->Fail(e.what());
    } catch (...) {
      task->Fail("unknown exception");
    }
  }

  std::shared_ptr<PoolTask<R>> task;
  F fn;
  bool ran = false;
};

}  // namespace detail

template <class F>
std::shared_ptr<PoolTask<std::invoke_result_t<F>>> WorkerPool::Run(F fn, WorkKind kind) {
  using R = std::invoke_result_t<F>;
  auto task = std::make_shared<PoolTask<R>>();
  auto runner = std::make_shared<detail::TaskRunner<R, F>>(task, std::move(fn));
  Queue(kind, [runner] { (*runner)(); });
  return task;
}

}  // namespace engine
