/*
 * Runs WebClientTimer fetches against a loopback HTTP server, with a frame task awaiting each
 * fetch. Run() starts that task and steps frames until the co_await returns, after which the tests
 * read the timer's `error`, `process` and `DownloadString`, or the target file. Without a target
 * path the body ends up in `DownloadString`; with one it goes through a temporary file to the
 * target.
 */
#include "network/web_client_timer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/logger.h"
#include "platform/core/application.h"
#include "signon/loopback_http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using TorvikHot::Network::WebClientTimer;
using namespace std::chrono_literals;

// Counts the polls of the frame task that waits on it.
engine::Task Wait(WebClientTimer& timer, bool& ended) {
  // The coroutine keeps references, not copies, so `timer` and `ended` must live until the task
  // has finished.
  co_await timer;
  ended = true;
}

std::string ReadFile(const std::filesystem::path& p) {
  // Binary mode keeps line ends untranslated, so the content can be compared byte for byte.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kPayload(200 * 1024, 'x');

class WebClientTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Persistent data goes to this test's own temporary directory, apart from that of other tests.
    engine::Application::setPersistentDataPath(dir_.str());
    FileDebug::ResetForTests();
    auto& s = http_.server();
    s.Get("/text",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/empty",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("no", "text/plain");
    });
    s.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
      // One second more than the 15 s limit used with this path, so the answer always comes too
      // late.
      http_.Pause(16s);
      res.set_content("late", "text/plain");
    });
    s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPayload, "application/octet-stream");
    });
    ASSERT_TRUE(http_.Start());
  }

  void TearDown() override {
    Logger::SetDebug(false);
    FileDebug::ResetForTests();
  }

  // Runs the fetch as a frame task until it ends.
  bool Run(WebClientTimer& timer) {
    bool ended = false;
    engine::TaskScheduler::Start(nullptr, Wait(timer, ended));
    // False means that the stepping gave up before the task ended, hence the ASSERT_TRUE around
    // each call.
    return testsupport::StepUntil(
        driver_, [&] { return ended; }, testsupport::WhileHttpInFlight());
  }

  testsupport::FrameDriver driver_;
  signon::LoopbackHttpServer http_;
  testsupport::TempDir dir_;
};

TEST_F(WebClientTimerTest, TextFetchesEndWithBodyOrFailureText) {
  struct Case {
    const char* path;
    bool ok;
    const char* body;
  } cases[] = {{"text", true, "hello"}, {"empty", true, ""}, {"broken", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebClientTimer timer(http_.baseUrl() + c.path, std::nullopt, 15);
    ASSERT_TRUE(Run(timer));
    if (c.ok) {
      EXPECT_FALSE(timer.error.has_value());
      EXPECT_EQ(timer.process, 1.0f);
      // An empty body is still a success: "empty" must give a present but empty string, while
      // "broken" leaves the optional without a value.
      ASSERT_TRUE(timer.DownloadString.has_value());
      EXPECT_EQ(*timer.DownloadString, c.body);
    } else {
      ASSERT_TRUE(timer.error.has_value());
      EXPECT_NE(timer.error->find("500"), std::string::npos) << *timer.error;
      EXPECT_EQ(timer.process, 0.0f);
      EXPECT_FALSE(timer.DownloadString.has_value());
    }
  }
}

TEST_F(WebClientTimerTest, SixteenSecondAnswerTimesOutInTheSixteenthOneSecondFrame) {
  WebClientTimer timer(http_.baseUrl() + "late", std::nullopt, 15);
  bool ended = false;
  engine::TaskScheduler::Start(nullptr, Wait(timer, ended));
  // Stepped by hand instead of through Run(), so that the number and length of the frames are
  // exact. After fifteen frames of 1 s the limit of 15 is not yet exceeded; the sixteenth ends the
  // fetch.
  for (int i = 0; i < 15 && !ended; ++i) driver_.Step(1, 1.0);
  EXPECT_FALSE(ended);
  driver_.Step(1, 1.0);
  ASSERT_TRUE(ended);
  EXPECT_EQ(timer.error, std::optional<std::string>("timeout"));
  EXPECT_EQ(timer.process, 0.0f);
  // The server gives up its wait and answers; nothing changes here.
  http_.Stop();
  // These frames give the late answer its chance to arrive; the timeout must stand and no body may
  // appear.
  driver_.Step(5, 1.0);
  EXPECT_EQ(timer.error, std::optional<std::string>("timeout"));
  EXPECT_FALSE(timer.DownloadString.has_value());
}

TEST_F(WebClientTimerTest, ConnectLineHidesTheQuery) {
  testsupport::LogCapture log;
  Logger::SetDebug(true);
  WebClientTimer timer(http_.baseUrl() + "text?au_k=secret-credential", std::nullopt, 15);
  ASSERT_TRUE(Run(timer));
  // The address is logged up to the question mark, and the next check makes sure that the query's
  // value is in no other line either.
  EXPECT_TRUE(log.contains("Connect " + http_.baseUrl() + "text"));
  EXPECT_FALSE(log.contains("secret-credential"));
  Logger::SetDebug(false);
}

TEST_F(WebClientTimerTest, FileFetchReplacesTargetOnlyAfterCompleteDownloadAndReportsProgress) {
  auto target = dir_.path() / "bundle.ab";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the fetch begins.
  std::ofstream(target) << "old";
  std::vector<int> reports;
  // A made-up address that the test never dereferences; it is only compared, to show that the
  // callback gets back the pointer given to the constructor.
  auto* task = reinterpret_cast<DownLoadTask*>(0x10);
  std::vector<DownLoadTask*> tasks;
  WebClientTimer timer(
      http_.baseUrl() + "file", target.string(), 90,
      [&](int percent, DownLoadTask* t) {
        reports.push_back(percent);
        tasks.push_back(t);
      },
      task);
  // rfind() with position 0 can match only at the start, so this is a prefix check. The rest of
  // the name varies.
  EXPECT_EQ(timer.tempFilePath.rfind(target.string() + ".tmp.", 0), 0u);
  ASSERT_TRUE(Run(timer));
  EXPECT_FALSE(timer.error.has_value());
  EXPECT_EQ(timer.process, 1.0f);
  EXPECT_FALSE(timer.DownloadString.has_value());
  EXPECT_EQ(ReadFile(target), kPayload);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 100);
  // Sorted order allows repeated percentages but no step backwards.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  for (DownLoadTask* t : tasks) EXPECT_EQ(t, task);

  WebClientTimer failed(http_.baseUrl() + "broken", target.string(), 90);
  ASSERT_TRUE(Run(failed));
  EXPECT_TRUE(failed.error.has_value());
  // The target still holds the payload of the first fetch: a failed download must not empty,
  // replace or remove it.
  EXPECT_EQ(ReadFile(target), kPayload);
}

TEST_F(WebClientTimerTest, FetchesOfOneTargetInDifferentTicksUseDifferentTemporaryFiles) {
  std::string target = (dir_.path() / "t.ab").string();
  WebClientTimer first(http_.baseUrl() + "file", target, 90);
  // The temporary name depends on the time of construction, so the pause puts the two timers in
  // different ticks. Neither fetch has to run, as the name is set by the constructor.
  std::this_thread::sleep_for(1ms);
  WebClientTimer second(http_.baseUrl() + "file", target, 90);
  EXPECT_NE(first.tempFilePath, second.tempFilePath);
}

}  // namespace
