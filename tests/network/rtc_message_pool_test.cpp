#include "network/rtc_message_pool.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using detail::MessagePool;

TEST(RtcMessagePool, ReleasedMessagesComeBackWithTheirArraysUnlessLarge) {
  MessagePool pool;
  auto first = pool.Make(64);
  ASSERT_EQ(first->Content().size(), 64u);
  const RTCMessage* address = first.get();
  const std::uint8_t* bytes = first->Content().data();
  first.reset();
  auto again = pool.Make(40);  // released on the owning thread: reused at once
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->Content().data(), bytes);
  EXPECT_EQ(again->Content().size(), 40u);

  auto held = pool.Make(10);  // a second message while the first is held is another one
  EXPECT_NE(held.get(), again.get());

  auto large = pool.Make(MessagePool::kMaxKeptCapacity + 1);
  const RTCMessage* largeAddress = large.get();
  large.reset();
  auto small = pool.Make(0);
  EXPECT_EQ(small.get(), largeAddress);
  EXPECT_EQ(small->Content().capacity(), 0u);  // the large array was freed, not kept

  std::vector<std::uint8_t> content{1, 2, 3};
  const auto* data = content.data();
  auto moved = pool.Make(std::move(content));
  EXPECT_EQ(moved->Content().data(), data);  // kept without copying
}

TEST(RtcMessagePool, MessagesReleasedElsewhereReturnAndMayOutliveThePool) {
  std::vector<std::shared_ptr<RTCMessage>> elsewhere, here;
  std::weak_ptr<RTCMessage> watched;
  {
    MessagePool pool;
    auto message = pool.Make(8);
    const RTCMessage* address = message.get();
    std::thread([m = std::move(message)]() mutable { m.reset(); }).join();
    EXPECT_EQ(pool.Make(8).get(), address);  // came back from the other thread

    for (int i = 0; i < 100; ++i) elsewhere.push_back(pool.Make(16));
    for (int i = 0; i < 3; ++i) here.push_back(pool.Make(16));
    watched = here.front();
    // The pool ends with messages still held; they stay valid.
  }
  for (const auto& m : elsewhere) EXPECT_EQ(m->Content().size(), 16u);
  std::thread([&] { elsewhere.clear(); }).join();
  EXPECT_FALSE(watched.expired());
  here.clear();
  EXPECT_TRUE(watched.expired());
  // Leaks or double frees show under the sanitizers.
}

TEST(RtcMessagePool, ReleasesRacingOnManyThreadsLoseNothing) {
  constexpr int kThreads = 4, kPerThread = 2000;
  MessagePool pool;
  std::vector<std::thread> threads;
  std::vector<std::vector<std::shared_ptr<RTCMessage>>> batches(kThreads);
  for (int round = 0; round < 5; ++round) {
    for (auto& batch : batches) {
      batch.clear();
      for (int i = 0; i < kPerThread / 5; ++i) {
        auto m = pool.Make(32);
        m->content.assign(32, static_cast<std::uint8_t>(i));
        batch.push_back(std::move(m));
      }
    }
    for (auto& batch : batches) threads.emplace_back([&batch] { batch.clear(); });
    // The owner keeps making while the others release.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(pool.Make(32)->Content().size(), 32u);
    for (auto& t : threads) t.join();
    threads.clear();
  }
}

}  // namespace
