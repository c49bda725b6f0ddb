/*
 * Compares ScrambleCopy and the in-place Scramble with a plain byte-by-byte XOR, at lengths on
 * both sides of 16 and 65536.
 */
#include <gtest/gtest.h>

#include "network/rtc_utility.h"

namespace {

TEST(RTCUtility, ScrambleCopyMatchesByteWiseXorAtEveryLength) {
  for (std::size_t length : {0, 1, 15, 16, 17, 31, 64, 1000, 65537}) {
    std::vector<std::uint8_t> body(length);
    for (std::size_t i = 0; i < length; ++i) body[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> expected = body;
    // The key depends on the length alone, so one value serves the whole body.
    for (auto& b : expected) b ^= RTCUtility::ScrambleKey(length);
    std::vector<std::uint8_t> copied(length);
    RTCUtility::ScrambleCopy(body.data(), length, copied.data());
    EXPECT_EQ(copied, expected) << length;
    RTCUtility::Scramble(body.data(), length);  // in place
    EXPECT_EQ(body, expected) << length;
  }
}

}  // namespace
