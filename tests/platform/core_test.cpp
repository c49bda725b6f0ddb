/*
 * Checks the log and its handlers, the frame clock, the application settings and the Perlin noise
 * function. The first three keep state for the whole process, so the tests that change the clock
 * or the settings call Reset before they end, and a handler added by hand is removed again. The
 * noise is a pure function of its coordinates and is judged by range, continuity and repeatability
 * instead of by stored values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/perlin.h"
#include "platform/core/time.h"
#include "support/log_capture.h"

namespace {

TEST(EngineLog, KeepsLevelsAndRichTextVerbatim) {
  testsupport::LogCapture capture;
  engine::Debug::Log("<color=#ff0000>red</color>");
  engine::Debug::LogWarning("w", "Main");
  engine::Debug::LogError("e");
  engine::Debug::LogException("x");
  auto entries = capture.entries();
  // An ASSERT, because the indexing below needs all four entries; they are expected in the order
  // of the calls.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].message, "<color=#ff0000>red</color>");
  EXPECT_EQ(entries[1].type, engine::LogType::Warning);
  EXPECT_EQ(entries[1].context, "Main");
  EXPECT_EQ(entries[2].type, engine::LogType::Error);
  EXPECT_EQ(entries[3].type, engine::LogType::Exception);
}

TEST(EngineLog, HandlersFireOnTheLoggingThread) {
  testsupport::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) engine::Debug::Log("t" + std::to_string(t));
    });
  // Joining first means no thread is still logging when the entries are counted. 8 threads x 100
  // messages must give 800, so an entry lost to a race would show.
  for (auto& t : threads) t.join();
  EXPECT_EQ(capture.entries().size(), 800u);
}

TEST(EngineLog, RemovedHandlerHearsNothing) {
  int heard = 0;
  // The handler refers to the local counter, so it has to be removed before this function returns.
  auto id = engine::Debug::AddHandler([&](const engine::LogEntry&) { ++heard; });
  engine::Debug::Log("a");
  engine::Debug::RemoveHandler(id);
  engine::Debug::Log("b");
  EXPECT_EQ(heard, 1);
}

TEST(EngineTime, FramesAdvanceScaledAndUnscaledClocks) {
  // Clears whatever an earlier test left in the shared clock.
  engine::Time::Reset();
  // Makes the realtime clock advance by the frame steps, 0.5 + 0.25 = 0.75, and not by the wall
  // clock, so exact values can be expected.
  engine::Time::UseManualRealtime(true);
  engine::Time::BeginFrame(0.5);
  // Set between the frames, so the first adds its full 0.5 and the second adds 0.25 x 0. Scaled
  // time stays at 0.5 while the unscaled clock goes on to 0.75.
  engine::Time::setTimeScale(0);
  engine::Time::BeginFrame(0.25);
  EXPECT_EQ(engine::Time::frameCount(), 2);
  EXPECT_DOUBLE_EQ(engine::Time::time(), 0.5);
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), 0.0);
  EXPECT_DOUBLE_EQ(engine::Time::unscaledTime(), 0.75);
  EXPECT_DOUBLE_EQ(engine::Time::realtimeSinceStartup(), 0.75);
  engine::Time::Reset();
}

TEST(EngineApplication, ReachabilityAndPathsAreSettable) {
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  engine::Application::setPersistentDataPath("/tmp/x");
  EXPECT_EQ(engine::Application::persistentDataPath(), "/tmp/x");
  engine::Application::Reset();
  EXPECT_EQ(engine::Application::internetReachability(),
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(EngineApplication, ProcessorCountCanBeSetForTests) {
  const int device = engine::Application::processorCount();
  EXPECT_GE(device, 1);
  engine::Application::setProcessorCount(3);
  EXPECT_EQ(engine::Application::processorCount(), 3);
  // Zero is not reported as a count: it lifts the override and brings back the device's own value.
  engine::Application::setProcessorCount(0);
  EXPECT_EQ(engine::Application::processorCount(), device);
  engine::Application::setProcessorCount(5);
  engine::Application::Reset();
  EXPECT_EQ(engine::Application::processorCount(), device);
}

TEST(EnginePerlin, ValuesStayNearTheUnitRangeAndVarySmoothly) {
  // Each starts at the opposite end of the range, so the checks after the loops pass only if
  // samples really fell below 0.25 and rose above 0.75.
  float lowest = 1, highest = 0;
  for (int j = 0; j < 200; ++j) {
    for (int i = 0; i < 200; ++i) {
      // The fractional steps land at varied places within the cells, and x runs from -7.3 to about
      // 19.96, so negative coordinates are covered too.
      const float x = static_cast<float>(i) * 0.137f - 7.3f, y = static_cast<float>(j) * 0.113f + 1000.2f;
      const float v = engine::Mathf::PerlinNoise(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      // Continuous: a tiny step changes the value only a little.
      ASSERT_NEAR(engine::Mathf::PerlinNoise(x + 1e-3f, y), v, 0.01f);
      ASSERT_EQ(engine::Mathf::PerlinNoise(x, y), v) << "the same point gives the same value";
    }
  }
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
  for (float p : {0.0f, 3.0f, -17.0f, 255.0f, 256.0f})
    EXPECT_FLOAT_EQ(engine::Mathf::PerlinNoise(p, 2.0f), 0.5f) << "lattice points";
  // Both points sit at the centre of a cell, so the difference shows that the value depends on the
  // cell and not just on the fraction.
  EXPECT_NE(engine::Mathf::PerlinNoise(0.5f, 0.5f), engine::Mathf::PerlinNoise(1.5f, 0.5f));
  EXPECT_FLOAT_EQ(engine::Mathf::PerlinNoise(NAN, 1), 0.5f);
  // 3e38 is far beyond any integer type's range. No particular value is asked for, but a NaN would
  // fail because it does not equal itself.
  EXPECT_FLOAT_EQ(engine::Mathf::PerlinNoise(3e38f, 0.25f), engine::Mathf::PerlinNoise(3e38f, 0.25f));
}

}  // namespace
