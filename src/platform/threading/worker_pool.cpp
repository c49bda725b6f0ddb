/*
 * Runs queued jobs on threads started on demand, in two lanes, worker and I/O, each with its own
 * queue, counters and maximum. Queue adds a job and starts threads if too few are free; each
 * thread runs Loop until the pool stops or its lane has too many threads. One mutex guards both
 * lanes and the thread list, and jobs run outside it. A leaving thread marks its record as exited,
 * and a later call collects and joins it.
 */
#include "platform/threading/worker_pool.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

// Lets Shutdown recognise a call from one of the pool's own jobs, which would wait for its own
// thread to exit.
thread_local const WorkerPool* currentPool = nullptr;

// hardware_concurrency may return 0 when the count is unknown, which gives 4 here; 16 gives 16.
int DefaultMax() { return std::max(4, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace

WorkerPool& WorkerPool::Shared() {
  static WorkerPool* pool = new WorkerPool();  // outlives static destruction on purpose
  return *pool;
}

WorkerPool::WorkerPool() : WorkerPool(DefaultMax(), DefaultMax()) {}

WorkerPool::WorkerPool(int maxWorkerThreads, int maxIoThreads) {
  if (!SetMaxThreads(maxWorkerThreads, maxIoThreads))
    throw std::invalid_argument("worker pool: counts must be >= 1");
}

WorkerPool::~WorkerPool() { Shutdown(); }

// A count below 1 changes nothing. Lowering a maximum does not interrupt jobs: busy surplus
// threads leave after their current one.
bool WorkerPool::SetMaxThreads(int workerThreads, int ioThreads) {
  if (workerThreads < 1 || ioThreads < 1) return false;
  std::list<Thread> exited;
  {
    std::lock_guard lock(mutex_);
    worker_.max = workerThreads;
    io_.max = ioThreads;
    for (WorkKind kind : {WorkKind::Worker, WorkKind::Io}) {
      // Idle surplus threads wake up to retire; a raised maximum starts threads for waiting jobs.
      lane(kind).wake.notify_all();
      if (!stopping_) StartThreadsLocked(kind, exited);
    }
  }
  // Joined outside the lock so that other callers are not held up. These threads have already left
  // Loop, so the wait is short, and a job calling this cannot be joining its own thread.
  for (auto& t : exited) t.thread.join();
  return true;
}

void WorkerPool::GetMaxThreads(int& workerThreads, int& ioThreads) const {
  std::lock_guard lock(mutex_);
  workerThreads = worker_.max;
  ioThreads = io_.max;
}

bool WorkerPool::Queue(WorkKind kind, std::function<void()> job) {
  if (!job) throw std::invalid_argument("worker pool: empty job");
  std::list<Thread> exited;
  std::function<void()> refused;
  const char* problem = nullptr;
  {
    std::lock_guard lock(mutex_);
    Lane& l = lane(kind);
    if (stopping_) {
      refused = std::move(job);
      problem = "Worker pool is shutting down; job dropped";
    } else {
      l.queue.push_back(std::move(job));
      l.wake.notify_one();
      // If a thread cannot be started but the lane still has some, the job stays queued for them.
      if (!StartThreadsLocked(kind, exited) && l.threads == 0) {
        // The lock has been held since the push, so the last entry is still this job.
        refused = std::move(l.queue.back());  // no thread would ever run it
        l.queue.pop_back();
        problem = "Worker pool cannot start a thread; job dropped";
      }
    }
  }
  for (auto& t : exited) t.thread.join();
  if (problem == nullptr) return true;
  refused = nullptr;  // outside the lock: a task handle is marked canceled
  Debug::LogWarning(problem);
  return false;
}

// The creator holds the mutex until it has counted this thread, so the decrement of starting
// cannot come before its increment.
void WorkerPool::Loop(WorkKind kind, Thread* self) {
  currentPool = this;
  Lane& l = lane(kind);
  std::unique_lock lock(mutex_);
  --l.starting;
  for (;;) {
    // Checked under the lock, so only the surplus leaves: with 5 threads and a maximum of 3, two
    // exit and the others see 3 and stay.
    if (stopping_ || l.threads > l.max) break;
    if (l.queue.empty()) {
      ++l.idle;
      // No predicate is needed: after any wake-up, spurious or not, the loop checks stopping,
      // surplus and queue again.
      l.wake.wait(lock);
      --l.idle;
      continue;
    }
    std::function<void()> job = std::move(l.queue.front());
    l.queue.pop_front();
    lock.unlock();
    // An exception leaving a thread's function would terminate the process, so it is logged and
    // the thread goes on.
    try {
      job();
    } catch (const std::exception& e) {
      Debug::LogException(std::string("Unhandled exception in a worker-pool job: ") + e.what());
    } catch (...) {
      Debug::LogException("Unhandled exception in a worker-pool job");
    }
    job = nullptr;  // captured state is released outside the lock
    lock.lock();
  }
  --l.threads;
  self->exited = true;
  allExited_.notify_all();
}

// With 3 jobs queued, 1 idle thread and 1 starting, one more is started. Counting the starting
// ones keeps a burst of Queue calls from creating a thread twice for the same job. Returns false
// only when the system refuses a thread.
bool WorkerPool::StartThreadsLocked(WorkKind kind, std::list<Thread>& exited) {
  Lane& l = lane(kind);
  // Start threads while the queued jobs outnumber the threads waiting for work.
  while (l.queue.size() > static_cast<std::size_t>(l.idle + l.starting) && l.threads < l.max) {
    ReapExitedLocked(exited);
    // Loop keeps a pointer to this record; list nodes stay at their address, even when spliced
    // into another list.
    Thread& t = threads_.emplace_back();
    try {
      t.thread = std::thread([this, kind, self = &t] { Loop(kind, self); });
    } catch (const std::system_error&) {  // out of threads; the running ones keep serving the queue
      threads_.pop_back();
      return false;
    }
    ++l.threads;
    ++l.starting;
  }
  return true;
}

void WorkerPool::ReapExitedLocked(std::list<Thread>& out) {
  for (auto it = threads_.begin(); it != threads_.end();) {
    // Taken before the splice, after which the iterator walks the other list.
    auto next = std::next(it);
    if (it->exited) out.splice(out.end(), threads_, it);
    it = next;
  }
}

// Drops queued jobs but lets running ones finish, and blocks until they have. The second mutex
// makes concurrent calls take turns, so one cannot clear stopping_ while another is still waiting.
void WorkerPool::Shutdown() {
  if (currentPool == this) throw std::logic_error("worker pool: Shutdown called from one of its own threads");
  std::lock_guard serial(shutdownMutex_);
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Lane* l : {&worker_, &io_}) {
      for (auto& job : l->queue) dropped.push_back(std::move(job));
      l->queue.clear();
      l->wake.notify_all();
    }
  }
  dropped.clear();  // cancels the handles of tasks that never ran, before waiting for running jobs
  std::list<Thread> all;
  {
    std::unique_lock lock(mutex_);
    allExited_.wait(lock, [this] { return worker_.threads == 0 && io_.threads == 0; });
    all.splice(all.end(), threads_);
  }
  for (auto& t : all) t.thread.join();
  std::lock_guard lock(mutex_);
  // Cleared once all threads are joined, so the pool accepts jobs again and starts new threads for
  // them.
  stopping_ = false;
}

int WorkerPool::ThreadCount() const {
  std::lock_guard lock(mutex_);
  return worker_.threads + io_.threads;
}

// Counts jobs not yet picked up; running ones have already left the queue.
int WorkerPool::PendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(worker_.queue.size() + io_.queue.size());
}

}  // namespace engine
