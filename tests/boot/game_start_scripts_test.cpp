// What the sign-on component offers the scripts: the merge queries and the error capture.
#include <gtest/gtest.h>

#include <thread>

#include "boot/game_start_fixture.h"
#include "network/android_bridges.h"
#include "platform/core/main_thread.h"

namespace {

using namespace std::chrono_literals;

// Exercises script-facing calls of the sign-on component on an object held in its permission wait.
// The merge tests send a query to the loopback server and step frames until the answer arrives or
// the time runs out. The capture test logs errors on a worker thread and steps a frame to have
// them delivered.
class GameStartScriptsTest : public GameStartTest {
 protected:
  void SetUp() override {
    GameStartTest::SetUp();
    // The permission check never ends: no sign-on runs beside the calls under test.
    engine::services::Services::Program(AndroidBridge::MainActivity::ClassName(), "CheckingPermission", true);
    start_ = MakeGameStart();
    driver_.Step(1);
  }
  GameStart* start_ = nullptr;
};

TEST_F(GameStartScriptsTest, MergeQueryHandsTheAnswerToTheCallbackAndLogsOnlyItsLength) {
  const std::string answer = R"({"role":"private-role-name"})";
  server_.SetAnswerText("ssoMergeQueryUser", answer);
  std::vector<std::string> got;
  start_->SSOMergeQueryUser("42", "google", "g-7", "a&b=c",
                            [&](const std::string& text) { got.push_back(text); });
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<std::string>{answer});
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].api, "ssoMergeQueryUser");
  // The separators in "a&b=c" must be escaped on the way: unescaped, v_code would arrive as "a"
  // with a stray parameter b.
  EXPECT_EQ(requests[0].params,
            (std::vector<std::pair<std::string, std::string>>{
                {"uid", "42"}, {"channel", "google"}, {"ch_uid", "g-7"}, {"v_code", "a&b=c"}}));
  // The answer is 28 bytes long, and that number is what the log may show of it.
  EXPECT_TRUE(log_.contains("ssoMergeQueryUser answer: " + std::to_string(answer.size()) + " bytes"));
  EXPECT_FALSE(log_.contains("private-role-name"));
}

TEST_F(GameStartScriptsTest, MergeQueryThatTimesOutNeverCallsBack) {
  server_.QueueBehaviour({signon::SignOnMode::Answer, 16s});
  bool called = false;
  start_->SSOMergeQuerySMS("42", "+100200300", [&](const std::string&) { called = true; });
  // Waits in real time without stepping, so the request has reached the server before any frame
  // time is spent.
  ASSERT_TRUE(testsupport::WaitFor([&] { return server_.requestCount() == 1; }));
  driver_.Step(16, 1.0);
  // Stopping the server ends the held answer early, and the frames after it give a late callback
  // its chance to show.
  server_.Stop();
  driver_.Step(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(*server_.requests()[0].Param("cell_num"), "+100200300");
}

TEST_F(GameStartScriptsTest, ErrorLinesFromAnyThreadReachTheFirstCallbackOnTheMainThread) {
  std::vector<std::string> first, second;
  bool offMain = false;
  GameStart::CaptureError([&](const std::string& text) {
    offMain = offMain || !engine::MainThread::IsMainThread();
    first.push_back(text);
  });
  GameStart::CaptureError([&](const std::string& text) { second.push_back(text); });
  std::thread([] {
    engine::Debug::LogError("worker failed");
    engine::Debug::LogWarning("only a warning");
    engine::Debug::LogException("worker threw");
  }).join();
  // The worker has finished, yet nothing is delivered before the main thread runs a frame.
  EXPECT_TRUE(first.empty());
  driver_.Step(1);
  EXPECT_EQ(first, (std::vector<std::string>{"worker failed", "worker threw"}));
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(offMain);

  // A restart drops the capture; the next CaptureError takes effect.
  start_->RestartGame();
  engine::Debug::LogError("after restart");
  // Registered after "after restart" was logged, so that line must not reach it.
  GameStart::CaptureError([&](const std::string& text) { second.push_back(text); });
  engine::Debug::LogError("to the new one");
  driver_.Step(1);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second, std::vector<std::string>{"to the new one"});
}

}  // namespace
