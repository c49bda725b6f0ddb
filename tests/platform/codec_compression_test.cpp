/*
 * Round-trips data through the gzip and bzip2 codecs and feeds them damaged input. The one-shot
 * functions report failure by an empty optional and an error text, whereas the streaming reader
 * throws CodecError from its read call. A shared sample body, large but the same on every run,
 * serves both formats.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/codec/bzip2.h"
#include "platform/codec/gzip.h"

namespace {

// Repeats "abcdefgh" with every 97th character raised by one, so the data packs well without being
// a pure repetition. At index 97 the letter b becomes c.
std::string SampleBody() {
  std::string s;
  for (int i = 0; i < 200000; ++i) s += static_cast<char>("abcdefgh"[i % 8] + (i % 97 == 0 ? 1 : 0));
  return s;
}

TEST(Gzip, RoundTripsEmptySmallAndLargeBodies) {
  for (const std::string& body : {std::string(), std::string("x"), SampleBody()}) {
    std::string packed = engine::Gzip::Compress(body);
    // A gzip member has a header of at least 10 bytes and a trailer of 8, even for an empty body.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);  // gzip magic, not a raw zlib stream
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
    auto unpacked = engine::Gzip::Decompress(packed);
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(*unpacked, body);
  }
}

TEST(Gzip, ReadsConcatenatedMembers) {
  auto unpacked = engine::Gzip::Decompress(engine::Gzip::Compress("ab") + engine::Gzip::Compress("cd"));
  ASSERT_TRUE(unpacked.has_value());
  EXPECT_EQ(*unpacked, "abcd");
}

TEST(Gzip, LimitRefusesOversizedBodies) {
  std::string body = SampleBody();
  std::string packed = engine::Gzip::Compress(body);
  std::string error;
  // The limit counts unpacked bytes: 199999 is one too few for this body of 200000.
  EXPECT_FALSE(engine::Gzip::Decompress(packed, body.size() - 1, &error).has_value());
  EXPECT_NE(error.find("limit"), std::string::npos) << error;
  EXPECT_TRUE(engine::Gzip::Decompress(packed, body.size()).has_value());  // exactly at the limit is fine
}

TEST(Gzip, CorruptOrTruncatedInputIsAnError) {
  std::string packed = engine::Gzip::Compress(SampleBody());
  std::string flipped = packed;
  // The trailer is four bytes of CRC-32 followed by four of length, so the sixth byte from the end
  // belongs to the checksum.
  flipped[flipped.size() - 6] ^= 0x55;  // CRC-32 of the trailer no longer matches
  std::string badBlock = packed;
  // Byte 12 lies behind the 10-byte header, inside the compressed data.
  badBlock[12] ^= 0xFF;
  // Cutting a single byte damages only the trailer, yet it must fail too. Trailing bytes are
  // accepted only if they form another member, so "junk" is refused.
  const std::string cases[] = {"",
                               "not gzip at all",
                               packed.substr(0, packed.size() / 2),
                               packed.substr(0, packed.size() - 1),
                               flipped,
                               badBlock,
                               packed + "junk"};
  for (const auto& input : cases) {
    std::string error;
    EXPECT_FALSE(engine::Gzip::Decompress(input, engine::Gzip::kNoLimit, &error).has_value()) << input.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(Bzip2, RoundTripsAndRefusesCorruptData) {
  std::string body = SampleBody();
  std::string packed = engine::Bzip2::Compress(body);
  EXPECT_EQ(packed.substr(0, 3), "BZh");
  auto unpacked = engine::Bzip2::Decompress(packed);
  ASSERT_TRUE(unpacked.has_value());
  EXPECT_EQ(*unpacked, body);
  // The "?" tells a failed call from a successful one that returns an empty body.
  EXPECT_EQ(engine::Bzip2::Decompress(engine::Bzip2::Compress("")).value_or("?"), "");

  std::string corrupt = packed;
  corrupt[20] ^= 0x40;
  const std::string bad[] = {"", "BZh9 not really", packed.substr(0, packed.size() - 4), corrupt,
                             packed + "x"};
  for (const auto& input : bad) {
    std::string error;
    EXPECT_FALSE(engine::Bzip2::Decompress(input, engine::Bzip2::kNoLimit, &error).has_value())
        << input.size();
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(engine::Bzip2::Decompress(packed, body.size() - 1).has_value());
}

TEST(Bzip2Reader, StreamsOneBlockOutOfALargerFile) {
  // Like a patch file: a compressed block followed by other bytes.
  std::string body = SampleBody();
  std::istringstream file("HEADER" + engine::Bzip2::Compress(body) + engine::Bzip2::Compress("next block"));
  // Skips the six characters of "HEADER"; the reader starts at the stream's current position.
  file.seekg(6);
  engine::Bzip2Reader reader(file);
  std::string out;
  // Much smaller than the body, so the data arrives over many reads until one returns 0.
  char chunk[1000];
  while (std::size_t n = reader.Read(chunk, sizeof chunk)) out.append(chunk, n);
  // The end is that of the first block, not of the file: "next block" must not appear in the
  // output.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(out, body);
}

TEST(Bzip2Reader, TruncatedOrCorruptStreamThrows) {
  std::string packed = engine::Bzip2::Compress(SampleBody());
  std::string corrupt = packed;
  corrupt[30] ^= 0x10;
  for (const std::string& input : {packed.substr(0, packed.size() / 2), corrupt, std::string("plain text")}) {
    std::istringstream file(input);
    // Constructed outside the EXPECT_THROW, so bad input has to surface while reading, not here.
    engine::Bzip2Reader reader(file);
    char chunk[4096];
    // Reads to the end because good chunks may come out before the damaged part is reached.
    EXPECT_THROW(
        {
          while (reader.Read(chunk, sizeof chunk) != 0) {
          }
        },
        engine::CodecError);
  }
}

}  // namespace
