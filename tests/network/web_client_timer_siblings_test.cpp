// The other timed fetches: the stall-limited one through the engine's web request (http served by
// the HTTP client) and the scripts' blocking GET on the worker pool.
#include <gtest/gtest.h>

#include <string>

#include "network/my_http_web_response.h"
#include "network/www_timer.h"
#include "platform/net/web_request_http.h"
#include "signon/loopback_http_server.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;
using TorvikHot::Network::WWWTimer;

// Serves a good answer, an error status and a stalling answer from a loopback server, which both
// kinds of fetch use.
class TimedFetchSiblingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterHttpWebRequests();
    auto& s = http_.server();
    s.Get("/text",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("body", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Far longer than the 3 s limit of the stalled fetch, so the limit ends that fetch and not
      // the answer.
      http_.Pause(30s);
      res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(http_.Start());
  }
  void TearDown() override {
    // The server stops first, which also ends a handler still pausing, before the web request
    // registration is withdrawn.
    http_.Stop();
    engine::UnregisterHttpWebRequests();
  }

  testsupport::FrameDriver driver_;
  signon::LoopbackHttpServer http_;
};

TEST_F(TimedFetchSiblingsTest, StallLimitedFetchOverHttp) {
  WWWTimer ok(http_.baseUrl() + "text", 10);
  ASSERT_TRUE(testsupport::StepUntil(
      driver_, [&] { return !ok.keepWaiting(); }, testsupport::WhileHttpInFlight()));
  EXPECT_FALSE(ok.error.has_value());
  EXPECT_EQ(ok.bytes, std::optional<std::string>("body"));
  EXPECT_EQ(ok.process, 1.0f);

  WWWTimer missing(http_.baseUrl() + "missing", 10);
  ASSERT_TRUE(testsupport::StepUntil(
      driver_, [&] { return !missing.keepWaiting(); }, testsupport::WhileHttpInFlight()));
  ASSERT_TRUE(missing.error.has_value());
  EXPECT_NE(missing.error->find("404"), std::string::npos) << *missing.error;
  EXPECT_EQ(missing.process, 0.0f);

  WWWTimer stalled(http_.baseUrl() + "stall", 3);
  int polls = 0;
  // The timer gets its time by being polled. keepWaiting() is true three times, each followed by a
  // one-second frame, and the fourth call ends the wait. The cap of 10 keeps a timer that never
  // ends from hanging the test.
  while (stalled.keepWaiting() && polls < 10) {
    driver_.Step(1, 1.0);
    ++polls;
  }
  EXPECT_EQ(stalled.error, std::optional<std::string>("timeout"));
  EXPECT_EQ(polls, 3);  // the first poll counts no time: 0, 1, 2, 3 s, then more than 3
}

TEST_F(TimedFetchSiblingsTest, BlockingGetReportsStatusFailuresAsText) {
  MyHttpWebResponse ok(http_.baseUrl() + "text");
  ASSERT_TRUE(ok.Request().has_value());
  ok.Start();
  // No frames are stepped: the worker finishes by itself, so waiting in real time is enough.
  ASSERT_TRUE(testsupport::WaitFor([&] { return !ok.keepWaiting(); }));
  EXPECT_TRUE(ok.Success());
  EXPECT_EQ(ok.Result(), "body");

  MyHttpWebResponse missing(http_.baseUrl() + "missing");
  missing.Start();
  ASSERT_TRUE(testsupport::WaitFor([&] { return !missing.keepWaiting(); }));
  EXPECT_FALSE(missing.Success());
  // Result() carries the body on success and the failure text otherwise, so Success() has to be
  // checked before the text is used.
  EXPECT_NE(missing.Result().find("404"), std::string::npos) << missing.Result();

  MyHttpWebResponse notHttp("ftp://127.0.0.1/x");
  EXPECT_FALSE(notHttp.Request().has_value());
  // Without a request Start() must still bring the wait to an end, or a script waiting on it would
  // hang.
  notHttp.Start();
  ASSERT_TRUE(testsupport::WaitFor([&] { return !notHttp.keepWaiting(); }));
  EXPECT_FALSE(notHttp.Success());
}

}  // namespace
