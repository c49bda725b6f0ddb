#include "platform/net/http_url.h"

#include <gtest/gtest.h>

#include "platform/codec/percent_encoding.h"

namespace {

TEST(PercentEncode, EscapesEveryByteOutsideTheUnreservedSet) {
  struct Case {
    std::string in, out;
  };
  for (const auto& c : std::vector<Case>{
           {"", ""},
           {"AZaz09-._~", "AZaz09-._~"},
           {"a b&c=d", "a%20b%26c%3Dd"},
           {"+/?#%", "%2B%2F%3F%23%25"},
           {"\xC3\xA9", "%C3%A9"},                // é as UTF-8
           {"\xE4\xB8\xAD", "%E4%B8%AD"},         // 中
           {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},  // an emoji outside the BMP
           {std::string("\0\x7F", 2), "%00%7F"},
       })
    EXPECT_EQ(engine::PercentEncode(c.in), c.out) << c.in;
}

TEST(UrlWithoutQuery, DropsQueryFragmentAndUserInfo) {
  struct Case {
    std::string in, out;
  };
  for (const auto& c : std::vector<Case>{
           {"http://h:1/sso/ssoGetServerList?au_k=secret&v=1", "http://h:1/sso/ssoGetServerList"},
           {"https://h/a#frag", "https://h/a"},
           {"http://user:pw@h/a?x", "http://h/a"},
           {"http://h/a@b", "http://h/a@b"},
           {"http://h", "http://h"},
           {"no-scheme?x=1", "no-scheme"},
       })
    EXPECT_EQ(engine::UrlWithoutQuery(c.in), c.out) << c.in;
}

}  // namespace
