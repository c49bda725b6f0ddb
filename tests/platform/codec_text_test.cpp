/*
 * Checks percent encoding, GUID text and the conversion between float and 16-bit half, by fixed
 * tables and by properties that must hold for many values. The half conversion gets both: the
 * table pins down rounding and overflow, and the sweep shows that widening to float and narrowing
 * again loses nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/codec/guid.h"
#include "platform/codec/half.h"
#include "platform/codec/percent_encoding.h"

namespace {

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherUtf8Byte) {
  // The byte 0xFF can never occur in valid UTF-8 yet is encoded like the others, so the input is
  // taken byte by byte and not decoded first.
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d", "a%20b%26c%3Dd"},
      {"+/?#%", "%2B%2F%3F%23%25"},
      {"\xC3\xA9\xE4\xB8\xAD", "%C3%A9%E4%B8%AD"},  // upper-case hex digits
      {std::string("\0\xFF", 2), "%00%FF"},
  };
  for (const auto& [input, encoded] : cases) EXPECT_EQ(engine::PercentEncode(input), encoded);
}

TEST(Guid, TextIs36LowerCaseCharactersOfVersion4) {
  auto wellFormed = [](const std::string& t) {
    // The size test comes first so that the indexing is in range. Index 14 is the version digit;
    // index 19 carries the variant, whose top bits 10 leave only 8, 9, a or b.
    if (t.size() != 36 || t[14] != '4' || std::string("89ab").find(t[19]) == std::string::npos) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash != (t[i] == '-')) return false;
      if (!dash && std::string("0123456789abcdef").find(t[i]) == std::string::npos) return false;
    }
    return true;
  };
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string text = engine::Guid::NewGuid().ToString();
    EXPECT_TRUE(wellFormed(text)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Half, KnownPatternsAndRounding) {
  // 65504 is the largest finite half. 65520 lies midway between it and 65536, and that tie already
  // goes to infinity.
  const std::pair<float, std::uint16_t> cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {0.5f, 0x3800},
      {65504.0f, 0x7BFF},
      {65520.0f, 0x7C00},
      {1e6f, 0x7C00},
      {6.1035156e-5f, 0x0400},       // smallest normal
      {5.9604645e-8f, 0x0001},       // smallest subnormal
      {2.9802322e-8f, 0x0000},       // half of it: tie to even gives zero
      {1.0f + 1.0f / 2048, 0x3C00},  // tie between 0x3C00 and 0x3C01 goes to even
      {1.0f + 3.0f / 2048, 0x3C02},  // tie between 0x3C01 and 0x3C02 goes to even
      {std::numeric_limits<float>::infinity(), 0x7C00},
  };
  for (const auto& [value, bits] : cases) EXPECT_EQ(engine::FloatToHalf(value), bits) << value;
  // A NaN never equals itself, so isnan is used and no particular bit pattern is required.
  EXPECT_TRUE(std::isnan(engine::HalfToFloat(engine::FloatToHalf(std::nanf("")))));
}

TEST(Half, EveryFiniteHalfRoundTrips) {
  // The counter is 32 bits wide because a 16-bit one would wrap to 0 and never reach 0x10000.
  for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
    auto h = static_cast<std::uint16_t>(bits);
    if ((h & 0x7C00) == 0x7C00) continue;  // infinities and NaNs
    ASSERT_EQ(engine::FloatToHalf(engine::HalfToFloat(h)), h) << std::hex << bits;
  }
  EXPECT_FLOAT_EQ(engine::HalfToFloat(0x3555), 0.33325195f);
}

}  // namespace
