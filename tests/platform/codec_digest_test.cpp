/*
 * Checks the MD5 and SHA-256 helpers against fixed digests and the MD5 paths against each other.
 * The file digest and a Digest fed in pieces must both equal the one-shot Md5Hex of the same
 * bytes, so the fixed vectors vouch for all three. A file that cannot be read shows up as empty
 * text plus an error log entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codec/digest.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(Md5, KnownVectorsInUpperCaseHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
  };
  for (const auto& [input, hex] : cases) EXPECT_EQ(engine::Md5Hex(input), hex) << input;
}

TEST(Md5, FileIsStreamedAndMatchesTheBytes) {
  testsupport::TempDir dir;
  std::string big;
  // i * 7 alone repeats every 256 bytes; adding i >> 9 shifts the pattern every 512, so a reader
  // that swapped or repeated neighbouring blocks would change the digest.
  for (int i = 0; i < 300000; ++i) big.push_back(static_cast<char>(i * 7 + (i >> 9)));  // spans many reads
  testsupport::WriteFile(dir / "bundle", big);
  EXPECT_EQ(engine::Md5HexOfFile((dir / "bundle").string()), engine::Md5Hex(big));

  engine::Digest pieces(engine::DigestKind::Md5);
  pieces.Update(std::string_view(big).substr(0, 1000));
  pieces.Update(std::string_view(big).substr(1000));
  EXPECT_EQ(pieces.FinishHex(true), engine::Md5Hex(big));
}

TEST(Md5, UnreadableFileGivesEmptyTextAndAnError) {
  testsupport::TempDir dir;
  testsupport::LogCapture log;
  EXPECT_EQ(engine::Md5HexOfFile((dir / "missing").string()), "");
  EXPECT_EQ(engine::Md5HexOfFile(dir.str()), "");  // a folder is not a file
  // One error for the missing path and one for the folder.
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 2u);
}

TEST(Sha256, LowerCaseHexOfUtf8Bytes) {
  EXPECT_EQ(engine::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(engine::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // "\u00e9" is hashed by its two UTF-8 bytes.
  EXPECT_EQ(engine::Sha256Hex("\xC3\xA9"),
            "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c");
}

}  // namespace
