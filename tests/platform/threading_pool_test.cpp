/*
 * Drives the worker pool with jobs that block on an event, so the test decides how long a pool
 * thread stays busy and can read counts while nothing moves. Results come back through shared
 * counters, task objects and captured log lines. Waits are bounded at 10 s, so a pool that loses a
 * job fails the test instead of hanging it. The shutdown case also compares the process's thread
 * count and a shared pointer's use count before and after.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/threading/manual_reset_event.h"
#include "platform/threading/worker_pool.h"
#include "support/log_capture.h"
#include "support/thread_count.h"

namespace {

using namespace std::chrono_literals;

// Counts jobs running at once and lets the test wait for a given count (bounded).
class Gauge {
 public:
  void Enter() {
    std::lock_guard lock(mutex_);
    // The increment comes first, so the peak includes the job that is entering: with two inside, a
    // third makes running_ 3 and peak_ 3.
    peak_ = std::max(peak_, ++running_);
    changed_.notify_all();
  }
  void Leave() {
    std::lock_guard lock(mutex_);
    --running_;
    ++finished_;
    changed_.notify_all();
  }
  // Waits for exactly n, so a count that has already gone past n runs into the timeout. Callers
  // hold the jobs at a closed gate, which keeps the number steady once reached.
  bool WaitRunning(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return running_ == n; });
  }
  bool WaitFinished(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return finished_ == n; });
  }
  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0, peak_ = 0, finished_ = 0;
};

using testsupport::ThreadCount;

TEST(WorkerPool, MaximumBoundsConcurrencyAndCanBeRaisedAndLowered) {
  engine::WorkerPool pool(2, 1);
  Gauge gauge;
  engine::ManualResetEvent gate;
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(pool.QueueUserWorkItem([&] {
      gauge.Enter();
      gate.WaitOne(10s);
      gauge.Leave();
    }));
  ASSERT_TRUE(gauge.WaitRunning(2));
  // Ten jobs were queued and two are held at the gate, which leaves 8; a third thread takes one
  // more below and leaves 7.
  EXPECT_EQ(pool.PendingCount(), 8);
  EXPECT_EQ(gauge.peak(), 2);

  ASSERT_TRUE(pool.SetMaxThreads(3, 1));  // a raised maximum serves waiting jobs at once
  ASSERT_TRUE(gauge.WaitRunning(3));
  EXPECT_EQ(pool.PendingCount(), 7);

  int worker = 0, io = 0;
  // The maximum drops to 1 while three jobs are still held, so those three must be allowed to
  // finish. The gate then stays set, and the other seven pass it without blocking.
  pool.SetMaxThreads(1, 1);
  pool.GetMaxThreads(worker, io);
  EXPECT_EQ(worker, 1);
  EXPECT_EQ(io, 1);
  gate.Set();
  ASSERT_TRUE(gauge.WaitFinished(10));
  EXPECT_EQ(gauge.peak(), 3);
}

TEST(WorkerPool, RejectsCountsBelowOne) {
  engine::WorkerPool pool(16, 16);
  // One bad count refuses the whole call: the valid 4 beside it is not applied either, and both
  // maxima stay 16.
  EXPECT_FALSE(pool.SetMaxThreads(0, 4));
  EXPECT_FALSE(pool.SetMaxThreads(4, -1));
  int worker = 0, io = 0;
  pool.GetMaxThreads(worker, io);
  EXPECT_EQ(worker, 16);
  EXPECT_EQ(io, 16);
}

TEST(WorkerPool, IoJobsRunBesideBusyWorkerThreads) {
  engine::WorkerPool pool(1, 1);
  engine::ManualResetEvent gate, started;
  pool.QueueUserWorkItem([&] {
    started.Set();
    gate.WaitOne(10s);
  });
  ASSERT_TRUE(started.WaitOne(10s));
  auto io = pool.Run([] { return std::string("read"); }, engine::WorkKind::Io);
  ASSERT_TRUE(io->Wait(10s));  // the only worker thread is still blocked
  EXPECT_EQ(io->result(), "read");
  gate.Set();
}

TEST(WorkerPool, TasksReportResultFailureAndCompletion) {
  engine::WorkerPool pool(4, 4);
  auto value = pool.Run([] { return 6 * 7; });
  auto fails = pool.Run([]() -> int { throw std::runtime_error("disk full"); });
  std::atomic<bool> ran{false};
  auto plain = pool.Run([&] { ran = true; });
  for (auto* t :
       {static_cast<engine::PoolTaskBase*>(value.get()), static_cast<engine::PoolTaskBase*>(fails.get()),
        static_cast<engine::PoolTaskBase*>(plain.get())})
    ASSERT_TRUE(t->Wait(10s));
  EXPECT_TRUE(value->isDone());
  EXPECT_EQ(value->result(), 42);
  EXPECT_TRUE(fails->isFaulted());
  EXPECT_EQ(fails->error(), "disk full");
  // Asking a failed task for its result raises logic_error, not the runtime_error the job threw;
  // the job's own message is read through error().
  EXPECT_THROW(fails->result(), std::logic_error);
  EXPECT_TRUE(ran);
  EXPECT_EQ(plain->status(), engine::PoolTaskBase::Status::Succeeded);
}

TEST(WorkerPool, ThrowingWorkItemIsLoggedAndTheThreadGoesOn) {
  testsupport::LogCapture log;
  engine::WorkerPool pool(1, 1);
  pool.QueueUserWorkItem([] { throw std::runtime_error("boom"); });
  // One worker thread is allowed, so this job finishing shows that the pool still serves work
  // after the exception, and the log is read after that.
  auto after = pool.Run([] { return 1; });
  ASSERT_TRUE(after->Wait(10s));
  EXPECT_EQ(after->result(), 1);
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_EQ(log.messages(engine::LogType::Exception).size(), 1u);
}

TEST(WorkerPool, ShutdownCancelsQueuedJobsWaitsForRunningOnesAndJoinsEveryThread) {
  // One thread is started and joined before counting, so anything the process keeps from its first
  // thread is already part of the baseline.
  std::thread([] {}).join();
  const std::size_t threadsBefore = ThreadCount();
  engine::WorkerPool pool(1, 2);
  engine::ManualResetEvent gate, started;
  std::atomic<bool> firstFinished{false}, queuedWhileStopping{true};
  // Each job captures a copy of this pointer, so its use count tells how many closures are still
  // alive; 1 means just the test's own copy.
  auto token = std::make_shared<int>(0);
  pool.QueueUserWorkItem([&, token] {
    started.Set();
    gate.WaitOne(10s);
    // Runs once the gate opens, when Shutdown is already under way, and so checks that a stopping
    // pool turns new work away.
    queuedWhileStopping = pool.QueueUserWorkItem([token] {});
    firstFinished = true;
  });
  auto queued = pool.Run([token] { return 1; });
  for (int i = 0; i < 2; ++i) pool.QueueIoWorkItem([token] {});
  ASSERT_TRUE(started.WaitOne(10s));

  std::thread stopper([&] { pool.Shutdown(); });
  ASSERT_TRUE(queued->Wait(10s));  // dropped before the running job is waited for
  EXPECT_TRUE(queued->isCanceled());
  EXPECT_FALSE(firstFinished);
  gate.Set();
  stopper.join();

  EXPECT_TRUE(firstFinished);
  EXPECT_FALSE(queuedWhileStopping);
  EXPECT_EQ(pool.ThreadCount(), 0);
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_EQ(token.use_count(), 1);  // no job keeps its captures past shutdown

  auto again = pool.Run([] { return 2; });  // usable again afterwards
  ASSERT_TRUE(again->Wait(10s));
  EXPECT_EQ(again->result(), 2);
  pool.Shutdown();
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST(WorkerPool, ShutdownFromAPoolThreadIsRefused) {
  engine::WorkerPool pool(1, 1);
  // Shutdown joins the pool's threads, so a job calling it would wait for itself. The refusal
  // leaves the job as an exception and shows up as a faulted task.
  auto attempt = pool.Run([&] { pool.Shutdown(); });
  ASSERT_TRUE(attempt->Wait(10s));
  EXPECT_TRUE(attempt->isFaulted());
}

}  // namespace
