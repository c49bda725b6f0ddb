/*
 * Checks how sign-on addresses are built and what a server makes of them. The builder is tested
 * first with a base, an API name and parameters; the HttpServerApis tests then fix which
 * parameters each query carries and in what order. One test sends a built address through a real
 * HttpClient to a SignOnServer on this machine and compares the decoded values with the ones put
 * in. The last test cuts the query off an address and so loses the credential in it.
 */
#include <gtest/gtest.h>

#include "network/http_protocol.h"
#include "network/http_request_builder.h"
#include "network/http_server_apis.h"
#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"
#include "platform/net/http_url.h"
#include "signon/sign_on_server.h"
#include "support/http_fixture.h"

namespace {

using Params = std::vector<std::pair<std::string, std::optional<std::string>>>;

TEST(HttpRequestBuilder, JoinsBaseApiAndEncodedQueryInInsertionOrder) {
  struct Case {
    std::string base;
    // An absent value and an empty one differ: nullopt leaves the parameter out, while "" is
    // written as "empty=".
    Params params;
    std::string url;
  };
  // The question mark belongs to the first parameter actually written, so a skipped one in front
  // must not use it up. In "a b&c=d" the space, ampersand and equals sign become %20, %26 and %3D,
  // and text outside ASCII is encoded byte by byte, so C3 A9 becomes %C3%A9.
  const std::vector<Case> cases = {
      {"http://h/sso/", {}, "http://h/sso/ssoGetServerList"},
      {"http://h/sso?x=", {}, "http://h/sso?x=ssoGetServerList"},  // the base is used unchanged
      {"http://h/", {{"b", "2"}, {"a", "1"}}, "http://h/ssoGetServerList?b=2&a=1"},
      {"http://h/", {{"gone", std::nullopt}}, "http://h/ssoGetServerList"},
      {"http://h/", {{"a", std::nullopt}, {"b", "x"}}, "http://h/ssoGetServerList?b=x"},
      {"http://h/", {{"empty", ""}, {"b", "x"}}, "http://h/ssoGetServerList?empty=&b=x"},
      {"http://h/", {{"k", "a b&c=d"}}, "http://h/ssoGetServerList?k=a%20b%26c%3Dd"},
      {"http://h/", {{"k", "\xC3\xA9\xE4\xB8\xAD"}}, "http://h/ssoGetServerList?k=%C3%A9%E4%B8%AD"},
  };
  for (const auto& c : cases) {
    // Parameters collect inside a builder, so each case needs its own.
    HttpRequestBuilder builder(c.base, HttpProtocol::ssoGetServerList);
    for (const auto& [k, v] : c.params) builder.AddURlParam(k, v);
    EXPECT_EQ(builder.GetWholeUrl(), c.url);
  }

  HttpRequestBuilder pointers("http://h/", HttpProtocol::ssoMergeQuerySMS);
  // The typed variable makes this a null C string. It is skipped just as nullopt is, and b then
  // opens the query.
  const char* missing = nullptr;
  pointers.AddURlParam("a", missing);
  pointers.AddURlParam("b", "");
  EXPECT_EQ(pointers.GetWholeUrl(), "http://h/ssoMergeQuerySMS?b=");
}

TEST(HttpServerApis, ServerListQueryOrderAndIpv6Flag) {
  SSOServerListQuery q{.authKey = "k",
                       .version = "1.2.3",
                       .channel = "gp",
                       .deviceId = "d",
                       .platformType = 1,
                       .isIPV6 = false,
                       .firebaseInstanceId = ""};
  // A false flag leaves ipv6 out altogether instead of sending ipv6=0, whereas the empty f_id is
  // still sent. The lz4=0 has no counterpart in the query structure and appears in both addresses.
  EXPECT_EQ(HttpServerApis::SSOGetServerList("http://h/", q),
            "http://h/ssoGetServerList?au_k=k&v=1.2.3&ch=gp&dev_id=d&bd_t=1&lz4=0&f_id=");
  q.isIPV6 = true;
  q.authKey.reset();  // no stored credential yet: the key is left out
  q.firebaseInstanceId = "fa";
  EXPECT_EQ(HttpServerApis::SSOGetServerList("http://h/", q),
            "http://h/ssoGetServerList?v=1.2.3&ch=gp&dev_id=d&bd_t=1&ipv6=1&lz4=0&f_id=fa");
}

TEST(HttpServerApis, MergeQueries) {
  // The code is text, so "0042" keeps its leading zeros.
  EXPECT_EQ(HttpServerApis::SSOMergeQueryUser("http://h/", "7", "fb", "u 1", "0042"),
            "http://h/ssoMergeQueryUser?uid=7&channel=fb&ch_uid=u%201&v_code=0042");
  // The plus sign has to become %2B, since a raw plus in a query is commonly decoded as a space
  // and the number would change.
  EXPECT_EQ(HttpServerApis::SSOMergeQuerySMS("http://h/", "7", "+49 170"),
            "http://h/ssoMergeQuerySMS?uid=7&cell_num=%2B49%20170");
  EXPECT_EQ(HttpServerApis::SSOMergeQuerySMS("http://h/", "7", std::nullopt),
            "http://h/ssoMergeQuerySMS?uid=7");
}

TEST(HttpServerApis, ValuesArriveAtTheServerUnchanged) {
  engine::MainThread::BindToCurrentThread();
  signon::SignOnServer server(signon::SignOnRecord::Local("http://127.0.0.1:1/", "127.0.0.1:2"));
  ASSERT_TRUE(server.Start());
  engine::HttpClient client;
  // Holds the characters that would split or cut a query if one were left unescaped, a percent
  // sign that must not be decoded twice, and a two-byte UTF-8 letter.
  const std::string awkward = "a b&c=d+e%f/\xC3\xA9?";
  SSOServerListQuery q{.authKey = awkward,
                       .version = "1.0",
                       .channel = "x=y",
                       .deviceId = "",
                       .platformType = 1,
                       .isIPV6 = true,
                       .firebaseInstanceId = ""};
  // The extra "eu/" shows that the server finds the API by the last part of the path while it
  // records the full path.
  std::string url = HttpServerApis::SSOGetServerList(server.baseUrl() + "eu/", q);
  auto response = testsupport::Fetch(client, {.url = url});
  ASSERT_TRUE(response.ok()) << response.error;

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].api, "ssoGetServerList");
  EXPECT_EQ(requests[0].path, "/eu/ssoGetServerList");
  using P = std::pair<std::string, std::string>;
  // Comparing a list of pairs checks the order too, and shows that an empty dev_id arrives as a
  // key with empty text.
  EXPECT_EQ(requests[0].params, (std::vector<P>{{"au_k", awkward},
                                                {"v", "1.0"},
                                                {"ch", "x=y"},
                                                {"dev_id", ""},
                                                {"bd_t", "1"},
                                                {"ipv6", "1"},
                                                {"lz4", "0"},
                                                {"f_id", ""}}));
}

TEST(HttpServerApis, LoggedAddressCarriesNoCredential) {
  SSOServerListQuery q{.authKey = "s3cr3t",
                       .version = "1",
                       .channel = "c",
                       .deviceId = "d",
                       .platformType = 1,
                       .isIPV6 = false,
                       .firebaseInstanceId = ""};
  std::string url = HttpServerApis::SSOGetServerList("https://sso.example/api/", q);
  // Without this the next check would prove nothing: the credential must really be in the full
  // address before its absence from the shortened one means anything.
  ASSERT_NE(url.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(engine::UrlWithoutQuery(url), "https://sso.example/api/ssoGetServerList");
}

}  // namespace
