#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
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
  for (auto& t : threads) t.join();
  EXPECT_EQ(capture.entries().size(), 800u);
}

TEST(EngineLog, RemovedHandlerHearsNothing) {
  int heard = 0;
  auto id = engine::Debug::AddHandler([&](const engine::LogEntry&) { ++heard; });
  engine::Debug::Log("a");
  engine::Debug::RemoveHandler(id);
  engine::Debug::Log("b");
  EXPECT_EQ(heard, 1);
}

TEST(EngineTime, FramesAdvanceScaledAndUnscaledClocks) {
  engine::Time::Reset();
  engine::Time::UseManualRealtime(true);
  engine::Time::BeginFrame(0.5);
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

}  // namespace
