/*
 * Pins down a strict Base64 codec by known pairs, by round trips and by refused input. Blanks and
 * line breaks are skipped, while other deviations fail with an exact message and a zero-based
 * offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codec/base64.h"

namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The last pair contains a zero byte, so its length is given explicitly.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00?>", 5), "//4APz4="},
  };
  for (const auto& [bytes, encoded] : vectors) {
    EXPECT_EQ(engine::Base64Encode(bytes), encoded);
    auto decoded = engine::Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 37 leaves a remainder of 1 when divided by 3, so successive lengths 0, 37 and 74 need no, two
  // and one padding characters.
  for (std::size_t len = 0; len <= all.size(); len += 37) {
    auto back = engine::Base64Decode(engine::Base64Encode(all.substr(0, len)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all.substr(0, len));
  }
}

TEST(Base64, SkipsLineBreaksAndBlanksBetweenCharacters) {
  auto decoded = engine::Base64Decode("Zm9v\r\nYmFy\n Zg==\n");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, "foobarf");
}

TEST(Base64, RefusesMalformedTextAndSaysWhere) {
  // Text that stops early reports its length as the offset, here 7. In "Zm9=" the 9 stands for
  // 111101, whose last two bits belong to no byte and must be zero.
  const std::pair<const char*, const char*> bad[] = {
      {"Zm9v!mFy", "invalid Base64 character at offset 4"},
      {"Zm9vYmF", "incomplete final group at offset 7"},
      {"Zm9=", "non-zero bits in the padded group at offset 3"},
      {"Zh==", "non-zero bits in the padded group at offset 3"},
      {"Z===", "misplaced padding at offset 1"},
      {"=Zm9", "misplaced padding at offset 0"},
      {"Zg=a", "data after padding at offset 3"},
      {"Zg==Zm9v", "data after the final padded group at offset 4"},
      {"Zm9v-_8=", "invalid Base64 character at offset 4"},  // URL-safe alphabet is not standard
  };
  for (const auto& [text, why] : bad) {
    std::string error;
    EXPECT_FALSE(engine::Base64Decode(text, &error)) << text;
    EXPECT_EQ(error, why) << text;
  }
}

}  // namespace
