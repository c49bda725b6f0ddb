/*
 * Tests the local sign-on server that stands in for a real one in other tests. Each test starts a
 * server holding FullRecord, fetches from it with a real HTTP client and looks at the status, the
 * JSON or the list of recorded requests. A queued behaviour is used up before the standing one
 * applies, and a hand-made text replaces the normal answer of one API until it is withdrawn. The
 * server must have been started before an address is formed from it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"
#include "signon/sign_on_server.h"
#include "support/http_fixture.h"

namespace {

using namespace std::chrono_literals;
using signon::SignOnMode;

// Fills the texts that Local leaves unset. Since unset texts are dropped from the answer, the
// count of 28 keys expected below holds only while this record stays complete.
signon::SignOnRecord FullRecord() {
  signon::SignOnRecord r =
      signon::SignOnRecord::Local("http://127.0.0.1:9/a/;http://127.0.0.1:9/b/", "127.0.0.1:8080");
  r.s_h_url = "http://n/";
  r.up_icon = "http://icons/up";
  r.down_icon = "http://icons/down";
  r.ext0 = "extra";
  r.c_d_url = "market://details";
  r.err_t = 90;
  r.catalogueText =
      "login,,1,20,,0123456789ABCDEF0123456789ABCDEF=M:manifest2|FEDCBA9876543210FEDCBA9876543210=";
  r.mf_d_m = "m";
  r.xw_uid = "x";
  r.pay_url = "http://pay/";
  r.feed_url = "http://feed/";
  r.down_sound = "http://sound/";
  return r;
}

class SignOnServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    ASSERT_TRUE(server_.Start());
  }
  // The path is appended directly to the base address, so it is given without a leading slash. The
  // timeout can be shortened for tests of a slow answer.
  engine::HttpResponse Get(const std::string& path, std::chrono::milliseconds timeout = 10s) {
    return testsupport::Fetch(client_, {.url = server_.baseUrl() + path, .timeout = timeout});
  }

  // Members are destroyed in reverse order, so the client goes before the server it talks to.
  signon::SignOnServer server_{FullRecord()};
  engine::HttpClient client_;
};

TEST_F(SignOnServerTest, AnswersTheRecordWithAllKeys) {
  auto response = Get("ssoGetServerList?au_k=x");
  ASSERT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.Header("Content-Type"), "application/json");
  auto j = nlohmann::json::parse(response.body);
  // The exact count catches a key that was added or lost without a check of its own.
  EXPECT_EQ(j.size(), 28u);
  EXPECT_EQ(j["succ"], true);
  EXPECT_EQ(j["err"], 0);
  EXPECT_EQ(j["bd_url"], "http://127.0.0.1:9/a/;http://127.0.0.1:9/b/");
  EXPECT_EQ(j["s_url"], "127.0.0.1:8080");
  EXPECT_EQ(j["uid"], 10001);
  EXPECT_EQ(j["bundle_size"], 15);
  EXPECT_EQ(j["autoGC"], true);
  // "mf_d" is the catalogue text in standard Base64.
  EXPECT_EQ(j["mf_d"], signon::EncodeBase64(*FullRecord().catalogueText));
  // The bytes 61 62 3F split into the six-bit values 24, 22, 8 and 63, and 63 is '/' in the
  // standard alphabet where the URL variant has '_'. The next line checks the padding of a single
  // byte.
  EXPECT_EQ(signon::EncodeBase64("ab?"), "YWI/");
  EXPECT_EQ(signon::EncodeBase64("a"), "YQ==");
}

TEST_F(SignOnServerTest, UnsetTextsAreLeftOut) {
  // The record is replaced while the server runs, and the next request already gets the new one.
  server_.SetRecord(signon::SignOnRecord::Local("http://c/", "g:1"));
  auto j = nlohmann::json::parse(Get("ssoGetServerList").body);
  for (const char* key : {"c_d_url", "s_h_url", "up_icon", "down_icon", "feed_url", "down_sound", "pay_url"})
    EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_TRUE(j.contains("mf_d"));
}

TEST_F(SignOnServerTest, MisbehavesAsTold) {
  struct Case {
    SignOnMode mode;
    engine::HttpResult result;
    // The code answers are successes for the HTTP client: the refusal is found only in the JSON
    // body.
    int err;  // expected "err" of a JSON answer, -1 when none
  };
  for (const auto& c : std::vector<Case>{{SignOnMode::ServerError, engine::HttpResult::HttpError, -1},
                                         {SignOnMode::Close, engine::HttpResult::NetworkError, -1},
                                         {SignOnMode::BadJson, engine::HttpResult::Success, -1},
                                         {SignOnMode::Code203, engine::HttpResult::Success, 203},
                                         {SignOnMode::Code214, engine::HttpResult::Success, 214},
                                         {SignOnMode::Code215, engine::HttpResult::Success, 215}}) {
    server_.SetBehaviour({c.mode});
    auto response = Get("x/ssoGetServerList");
    EXPECT_EQ(response.result, c.result) << static_cast<int>(c.mode) << " " << response.error;
    if (c.mode == SignOnMode::ServerError) {
      EXPECT_EQ(response.statusCode, 500);
    }
    if (c.mode == SignOnMode::BadJson) {
      // accept tests the text without throwing, which parse would do on this body.
      EXPECT_FALSE(nlohmann::json::accept(response.body));
    }
    if (c.err > 0) {
      auto j = nlohmann::json::parse(response.body);
      EXPECT_EQ(j["succ"], false);
      EXPECT_EQ(j["err"], c.err);
      // A refusal still carries err_t and c_d_url, taken from the record that FullRecord filled.
      EXPECT_EQ(j["err_t"], 90);
      EXPECT_EQ(j["c_d_url"], "market://details");
    }
  }
}

TEST_F(SignOnServerTest, QueuedBehavioursComeFirst) {
  // The standing behaviour is set first to show that the queue wins whatever the order of the
  // calls. The queued entry serves one request, so the second fetch gets 214.
  server_.SetBehaviour({SignOnMode::Code214});
  server_.QueueBehaviour({SignOnMode::ServerError});
  EXPECT_EQ(Get("ssoGetServerList").statusCode, 500);
  EXPECT_EQ(nlohmann::json::parse(Get("ssoGetServerList").body)["err"], 214);
}

TEST_F(SignOnServerTest, DelayOutlastsAShortTimeoutAndStopCutsItShort) {
  // The client gives up after 200 ms while the server still has almost 30 s of delay ahead of it.
  server_.SetBehaviour({SignOnMode::Answer, 30s});
  auto response = Get("ssoGetServerList", 200ms);
  EXPECT_EQ(response.result, engine::HttpResult::NetworkError);
  auto started = std::chrono::steady_clock::now();
  server_.Stop();
  // Stop has to interrupt that delay. The limit of 10 s is far below the time left and still
  // leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(SignOnServerTest, MergeQueriesAndHandMadeAnswers) {
  auto j = nlohmann::json::parse(Get("sso/ssoMergeQueryUser?uid=7&channel=fb").body);
  EXPECT_EQ(j["succ"], true);
  server_.SetAnswerText("ssoMergeQuerySMS", R"({"succ":true,"list":[]})");
  server_.SetAnswerText("ssoGetServerList", R"({"succ":true})");
  EXPECT_EQ(Get("ssoGetServerList").body, R"({"succ":true})");
  // Withdrawing one text brings back the full record for that API only; the text for
  // ssoMergeQuerySMS is still in force two lines further down.
  server_.SetAnswerText("ssoGetServerList", std::nullopt);
  EXPECT_EQ(nlohmann::json::parse(Get("ssoGetServerList").body).size(), 28u);
  EXPECT_EQ(Get("sso/ssoMergeQuerySMS?uid=7&cell_num=%2B49").body, R"({"succ":true,"list":[]})");
  EXPECT_EQ(Get("nothing-here").statusCode, 404);

  auto requests = server_.requests();
  // Five requests were made, but the unknown path that got a 404 is not recorded.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].api, "ssoMergeQueryUser");
  EXPECT_EQ(requests[1].api, "ssoGetServerList");
  EXPECT_EQ(requests[3].api, "ssoMergeQuerySMS");
  // The query is kept as it was sent, while Param gives the decoded value: %2B49 becomes +49.
  EXPECT_EQ(requests[3].query, "uid=7&cell_num=%2B49");
  ASSERT_NE(requests[3].Param("cell_num"), nullptr);
  EXPECT_EQ(*requests[3].Param("cell_num"), "+49");
}

}  // namespace
