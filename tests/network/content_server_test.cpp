/*
 * Runs a local content server against the engine's HTTP client and checks how it answers, both
 * normally and when told to misbehave. The fixture prepares a folder to serve, and its tests fetch
 * from it with Get or GetFile and compare the client's result, the bytes and the server's own
 * request log. A behaviour can stand for all requests, be tied to part of a path, or be queued for
 * a single request. The last two tests cover a cluster with a limited lifetime and the host
 * address.
 */
#include "contentserver/content_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"
#include "support/http_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using contentserver::ContentBehaviour;
using contentserver::ContentMode;

// The bytes run 7, 138, 13 and so on. As 131 is odd, each value appears once in every 256 bytes,
// so zeros and high bytes are covered too.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return bytes;
}

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    testsupport::WriteFile(dir_ / "root/webplayer/lz4_spinenew/login", body_);
    testsupport::WriteFile(dir_ / "root/webplayer/lz4_spinenew/Patches/0123", "patch");
    // This file lies beside the served root folder, so a response with its text would have come
    // from outside that folder.
    testsupport::WriteFile(dir_ / "secret", "outside");
  }
  engine::HttpResponse Get(contentserver::ContentServer& server, const std::string& path,
                           std::chrono::milliseconds timeout = 10s) {
    return testsupport::Fetch(client_, {.url = server.baseUrl() + path, .timeout = timeout});
  }
  engine::HttpResponse GetFile(contentserver::ContentServer& server, const std::string& path) {
    return testsupport::Fetch(
        client_, {.url = server.baseUrl() + path, .targetFile = (dir_ / "out").string(), .timeout = 10s});
  }

  testsupport::TempDir dir_;
  std::string body_ = Pattern(300 * 1024);
  engine::HttpClient client_;
};

TEST_F(ContentServerTest, EachModeAnswersAsTold) {
  struct Case {
    ContentMode mode;
    engine::HttpResult result;
    long status;
    bool placed;
  };
  // Reset gives status 200 together with a network error, since the status arrives before the
  // connection breaks. WrongBytes is a full success to the client, and only comparing the contents
  // shows the difference.
  const Case cases[] = {
      {ContentMode::Answer, engine::HttpResult::Success, 200, true},
      {ContentMode::ServerError, engine::HttpResult::HttpError, 500, false},
      {ContentMode::Reset, engine::HttpResult::NetworkError, 200, false},
      {ContentMode::WrongBytes, engine::HttpResult::Success, 200, true},
  };
  contentserver::ContentServer server(dir_ / "root");
  ASSERT_TRUE(server.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Without this, the file left by the Answer case would still exist in the ServerError case,
    // which expects none.
    std::filesystem::remove(dir_ / "out");
    server.SetBehaviour({.mode = c.mode});
    auto response = GetFile(server, "webplayer/lz4_spinenew/login");
    EXPECT_EQ(response.result, c.result) << response.error;
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(std::filesystem::exists(dir_ / "out"), c.placed);
    if (!c.placed) continue;
    std::string got = testsupport::ReadFile(dir_ / "out");
    ASSERT_EQ(got.size(), body_.size());
    EXPECT_EQ(got == body_, c.mode == ContentMode::Answer);
    if (c.mode == ContentMode::WrongBytes) {
      // The first altered byte is in the middle: for 307200 bytes, at offset 153600.
      EXPECT_EQ(std::mismatch(got.begin(), got.end(), body_.begin()).first - got.begin(),
                static_cast<long>(body_.size() / 2));
    }
  }
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_EQ(requests[1].status, 500);
  EXPECT_EQ(requests[0].path, "/webplayer/lz4_spinenew/login");
}

TEST_F(ContentServerTest, PathsStayInsideTheFolder) {
  contentserver::ContentServer server(dir_ / "root");
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(Get(server, "webplayer/lz4_spinenew/Patches/0123").body, "patch");
  // Besides a missing file, these are encoded parent folders, an encoded slash, an empty path part
  // and a folder. Each must give the same 404.
  for (const char* path : {"webplayer/lz4_spinenew/missing", "webplayer/%2E%2E/%2E%2E/secret", "..%2Fsecret",
                           "webplayer//lz4_spinenew/login", "webplayer/lz4_spinenew"}) {
    SCOPED_TRACE(path);
    auto response = Get(server, path);
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body.find("outside"), std::string::npos);
  }
}

// A queued behaviour is used up by one request and wins over the one for the path, which wins over
// the standing one. In "pa.ch" the altered byte is at 5 / 2 = 2. The login path does not contain
// Patches/, so it gets the standing answer and is not counted at the end.
TEST_F(ContentServerTest, QueuedThenPathThenStandingBehaviour) {
  contentserver::ContentServer server(dir_ / "root");
  ASSERT_TRUE(server.Start());
  server.SetBehaviourFor("Patches/", ContentBehaviour{.mode = ContentMode::ServerError});
  server.QueueBehaviour({.mode = ContentMode::WrongBytes});
  EXPECT_EQ(Get(server, "webplayer/lz4_spinenew/Patches/0123").body, "pa.ch");
  EXPECT_EQ(Get(server, "webplayer/lz4_spinenew/Patches/0123").statusCode, 500);
  EXPECT_EQ(Get(server, "webplayer/lz4_spinenew/login").body, body_);
  server.SetBehaviourFor("Patches/", std::nullopt);
  EXPECT_EQ(Get(server, "webplayer/lz4_spinenew/Patches/0123").body, "patch");
  EXPECT_EQ(server.requestCount("Patches/"), 3u);
}

TEST_F(ContentServerTest, ThrottledBodyTakesAtLeastItsSizeOverTheRate) {
  contentserver::ContentServer server(dir_ / "root");
  ASSERT_TRUE(server.Start());
  server.SetBehaviour({.bytesPerSecond = 1024 * 1024});  // 300 KiB: at least 0.29 s
  auto start = std::chrono::steady_clock::now();
  auto response = GetFile(server, "webplayer/lz4_spinenew/login");
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(testsupport::ReadFile(dir_ / "out"), body_);
  // The exact minimum is 300 / 1024 s, about 293 ms; the bound leaves a little room below it.
  EXPECT_GE(took, 280ms);
}

TEST_F(ContentServerTest, StallGivesNoAnswerAndStopEndsIt) {
  contentserver::ContentServer server(dir_ / "root");
  ASSERT_TRUE(server.Start());
  server.SetBehaviour({.mode = ContentMode::Stall});
  auto response = Get(server, "webplayer/lz4_spinenew/login", 300ms);
  EXPECT_EQ(response.result, engine::HttpResult::NetworkError);
  // Status 0 means that no status line came within the client's 300 ms.
  EXPECT_EQ(response.statusCode, 0);
  auto start = std::chrono::steady_clock::now();
  server.Stop();  // the stalled handler is woken, so stopping stays quick
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(ContentServerTest, ClusterListsItsServersAndEachStopsAfterItsLifetime) {
  contentserver::ContentCluster cluster(dir_ / "root", 3, {.lifetime = 200ms});
  ASSERT_TRUE(cluster.Start());
  std::string list = cluster.addressList();
  EXPECT_EQ(std::count(list.begin(), list.end(), ';'), 2);
  EXPECT_NE(cluster[0].port(), cluster[1].port());
  EXPECT_EQ(Get(cluster[2], "webplayer/lz4_spinenew/Patches/0123").body, "patch");
  EXPECT_EQ(cluster.requestCount("Patches/"), 1u);
  bool refused = false;
  // The moment of the shutdown is not known exactly, so this polls, with up to 5 s of pauses,
  // until a request to the first server gets no status.
  for (int i = 0; i < 100 && !refused; ++i) {
    refused = Get(cluster[0], "webplayer/lz4_spinenew/Patches/0123", 1s).statusCode == 0;
    if (!refused) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(refused);
}

TEST(ContentServerHostTest, RefusesAddressesThatAreNotLoopback) {
  testsupport::TempDir dir;
  contentserver::ContentServer server(dir.path(), {.host = "0.0.0.0"});
  EXPECT_FALSE(server.Start());
}

}  // namespace
