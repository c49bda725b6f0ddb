/*
 * Checks that an event raised through a cache kept by the caller follows handlers added or removed
 * since the last raise.
 */
#include <gtest/gtest.h>

#include <string>

#include "network/real_time_client.h"

namespace {

TEST(RtcEventCache, ChangesToTheHandlersCountFromTheNextRaise) {
  using Event = RealTimeClient::Event<std::function<void(int)>>;
  Event event;
  Event::Cache cache;
  std::string calls;
  int made = 0;
  auto raise = [&] {
    return event.RaiseMade(cache, [&] {
      ++made;
      return 0;
    });
  };

  EXPECT_FALSE(raise());  // nobody listens: the argument is not even made
  EXPECT_EQ(made, 0);
  auto a = event.Add([&](int) { calls += 'a'; });
  EXPECT_TRUE(raise());
  auto b = event.Add([&](int) { calls += 'b'; });
  raise();
  event.Remove(a);
  raise();
  raise();
  EXPECT_EQ(calls, "aabbb");
  event.Remove(b);
  event.Add([&](int) { calls += 'c'; });
  raise();
  event.Clear();
  EXPECT_FALSE(raise());
  EXPECT_EQ(calls, "aabbbc");
  // Seven raises, two of them with no handler, so the argument was made five times.
  EXPECT_EQ(made, 5);
}

}  // namespace
