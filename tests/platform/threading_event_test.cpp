/*
 * Checks two blocking primitives, an event that stays signalled until reset and a sleep that can
 * be cut short, first on one thread and then across threads. The threaded cases block with a 10 s
 * bound, are released from the test thread, and are joined before the atomics are read. Nothing
 * waits for a thread to have begun blocking, so a Set, Close or Cancel has to count whether it
 * comes before or after the wait starts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/threading/cancellable_sleep.h"
#include "platform/threading/manual_reset_event.h"

namespace {

using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSetUntilReset) {
  engine::ManualResetEvent event;
  EXPECT_FALSE(event.WaitOne(0ms));
  EXPECT_FALSE(event.WaitOne(5ms));  // times out
  event.Set();
  EXPECT_TRUE(event.WaitOne());
  EXPECT_TRUE(event.WaitOne(0ms));  // a wait does not consume the signal
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.WaitOne(0ms));
  EXPECT_TRUE(engine::ManualResetEvent(true).WaitOne(0ms));
}

TEST(ManualResetEvent, SetReleasesEveryWaiter) {
  engine::ManualResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      if (event.WaitOne(10s)) ++released;
    });
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 4);
}

TEST(ManualResetEvent, CloseReleasesWaitersWithFalseAndStaysClosed) {
  engine::ManualResetEvent event;
  // -1 is neither outcome, so a waiter that stored nothing cannot pass for one that got false.
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.WaitOne(10s) ? 1 : 0; });
  event.Close();
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  event.Set();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.WaitOne());  // returns at once instead of blocking forever
  EXPECT_TRUE(event.IsClosed());
}

TEST(CancellableSleep, CancelWakesASleeperAndShortensLaterSleeps) {
  engine::CancellableSleep sleep;
  EXPECT_TRUE(sleep.SleepFor(1ms));
  std::atomic<int> result{-1};
  std::thread sleeper([&] { result = sleep.SleepFor(10s) ? 1 : 0; });
  sleep.Cancel();
  sleeper.join();  // well before 10 s
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(sleep.IsCancelled());
  EXPECT_FALSE(sleep.SleepFor(10s));
}

}  // namespace
