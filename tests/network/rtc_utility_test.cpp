/*
 * Checks the pieces under the client without a network: integer and scramble helpers, message text
 * conversion, address parsing and gzip inflation. Each case feeds fixed input and compares exact
 * bytes, values or exception types. The limits are tested on both sides, because the client relies
 * on them to refuse oversized bodies.
 */
#include "network/rtc_utility.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "gameserver/frame_codec.h"
#include "network/real_time_client.h"
#include "network/rtc_inflate.h"

namespace {

TEST(RTCUtility, IntegersAreBigEndianBothWays) {
  struct Case {
    std::int32_t value;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {0, 0, 0, 1}},
      {0x01020304, {1, 2, 3, 4}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {0x80, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RTCUtility::ConvertIntToBytes(c.value), c.bytes) << c.value;
    EXPECT_EQ(RTCUtility::ConvertBytesToInt(c.bytes), c.value) << c.value;
  }
  // Too few bytes is an error, not a number padded with zeros.
  EXPECT_THROW(RTCUtility::ConvertBytesToInt(std::vector<std::uint8_t>{1, 2, 3}), std::invalid_argument);
}

TEST(RTCUtility, ScrambleKeyIsNeverZeroAndScramblingIsItsOwnInverse) {
  // XOR with a zero key would send the body unchanged, so no length may produce one.
  for (std::size_t length = 0; length < 2000; ++length)
    ASSERT_NE(RTCUtility::ScrambleKey(length), 0) << length;
  std::vector<std::uint8_t> body{0, 1, 2, 250, 0};
  auto copy = body;
  RTCUtility::Scramble(copy.data(), copy.size());
  EXPECT_NE(copy, body);
  RTCUtility::Scramble(copy.data(), copy.size());
  EXPECT_EQ(copy, body);
}

TEST(RTCMessage, TextKeepsLowByteOfEachUnit) {
  RTCMessage m(std::u16string(u"A\u0141\u00FF"));
  // U+0141 keeps only its low byte 0x41, which is 'A'. The loss is permanent: String() then gives
  // "AA", not the original text.
  EXPECT_EQ(m.Content(), (std::vector<std::uint8_t>{0x41, 0x41, 0xFF}));
  EXPECT_EQ(m.String(), std::u16string(u"AA\u00FF"));
  std::vector<std::uint8_t> bytes{0, 200};
  const auto* data = bytes.data();
  RTCMessage owned(std::move(bytes));
  EXPECT_EQ(owned.Content().data(), data);  // kept without copying
}

TEST(RealTimeClientUrl, HostAndPortRules) {
  // The first colon ends the host, and the next non-empty group is the port: "game.test::9000"
  // still gives 9000, and "game.test:9000:1" ignores the 1. A port that is missing, not a number
  // or too large for an int falls back to 8080.
  struct Case {
    const char* address;
    const char* host;
    int port;
  } cases[] = {
      {"game.test:9000", "game.test", 9000},
      {"game.test", "game.test", 8080},
      {"game.test:", "game.test", 8080},
      {"game.test:abc", "game.test", 8080},
      {"game.test::9000", "game.test", 9000},
      {"game.test:9000:1", "game.test", 9000},
      {"fe80::1", "fe80", 1},  // an IPv6 literal cannot be given: only its first group is the host
      {"game.test:99999999999", "game.test", 8080},
  };
  for (const auto& c : cases) {
    RealTimeClient client(c.address);
    EXPECT_EQ(client.URL(), c.host) << c.address;
    EXPECT_EQ(client.Port(), c.port) << c.address;
  }
  RealTimeClient client("game.test:9000");
  client.SetUrl("");
  EXPECT_EQ(client.URL(), "game.test");
  RealTimeClient empty("");
  // The refusal reaches the caller as an exception from Connect, and the state does not change.
  EXPECT_THROW(empty.Connect(), std::invalid_argument);
  EXPECT_EQ(empty.State(), ConnectState::disconnected);
}

TEST(RtcInflate, RoundTripsConcatenatedMembersAndRefusesBadData) {
  std::vector<std::uint8_t> a(30000, 'a'), b{'b', 'c'};
  auto gz = gameserver::GzipCompress(a);
  auto gzb = gameserver::GzipCompress(b);
  // Two gzip members back to back must inflate as one body of 30000 + 2 bytes; stopping after the
  // first would lose "bc".
  gz.insert(gz.end(), gzb.begin(), gzb.end());
  auto out = detail::InflateGzip(gz.data(), gz.size(), 1 << 20);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(out, a);

  auto empty = gameserver::GzipCompress({});
  EXPECT_TRUE(detail::InflateGzip(empty.data(), empty.size(), 10).empty());

  std::vector<std::uint8_t> junk{'n', 'o', 't', 'g', 'z'};
  EXPECT_THROW(detail::InflateGzip(junk.data(), junk.size(), 100), detail::InflateError);
  auto truncated = gameserver::GzipCompress(std::vector<std::uint8_t>(1000, 'x'));
  // Half a stream still begins with a valid header, so the missing end must raise an error instead
  // of returning partial data.
  truncated.resize(truncated.size() / 2);
  EXPECT_THROW(detail::InflateGzip(truncated.data(), truncated.size(), 10000), detail::InflateError);
  auto big = gameserver::GzipCompress(std::vector<std::uint8_t>(100001, 0));
  // The limit is inclusive: 100001 bytes fail against 100000 and pass against 100001.
  EXPECT_THROW(detail::InflateGzip(big.data(), big.size(), 100000), detail::InflateLimitError);
  EXPECT_EQ(detail::InflateGzip(big.data(), big.size(), 100001).size(), 100001u);

  // One reader serves body after body, also after a body that failed.
  detail::GzipInflater inflater;
  EXPECT_THROW(inflater.Inflate(junk.data(), junk.size(), 100), detail::InflateError);
  // Must succeed straight after the failed body, so nothing of the failure may remain in the
  // inflater.
  EXPECT_EQ(inflater.Inflate(gz.data(), gz.size(), 1 << 20), a);
  EXPECT_THROW(inflater.Inflate(big.data(), big.size(), 100000), detail::InflateLimitError);
  EXPECT_TRUE(inflater.Inflate(empty.data(), empty.size(), 10).empty());
}

}  // namespace
