/*
 * Tests applying bsdiff patches to an old file. Patches come from the real bsdiff tool, whose
 * results are compared with bspatch, or from HandMadePatch, which builds them from control
 * triples, diff bytes and extra bytes so that single rules and faults can be reached. Most small
 * cases go through ApplyInMemory, and Refusal turns a rejected patch into its detail text. The
 * remaining tests cover the size limit, missing streams and files, and the integer format of the
 * header.
 */
#include "assets/bs_diff_patch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "support/bsdiff_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::HandMadePatch;
using testsupport::PatchTriple;
using testsupport::RandomBytes;
using TorvikHot::BSDiffPatch;
using TorvikHot::CorruptPatchError;

// The returned function holds its own copy of the patch and opens a new stream on each call, so
// every stream starts at the first byte and keeps its own read position.
BSDiffPatch::PatchSource SourceOf(const std::string& patch) {
  return [patch] { return std::make_unique<std::istringstream>(patch); };
}

std::string ApplyInMemory(const std::string& oldBytes, const std::string& patch,
                          std::int64_t limit = BSDiffPatch::kNoLimit) {
  std::istringstream old(oldBytes);
  std::ostringstream out;
  BSDiffPatch::Apply(old, SourceOf(patch), out, limit);
  return out.str();
}

// The detail of the refusal, or "" when the patch applied.
std::string Refusal(const std::string& oldBytes, const std::string& patch,
                    std::int64_t limit = BSDiffPatch::kNoLimit) {
  // Only CorruptPatchError is turned into text; another exception type leaves the function and
  // fails the test. The what() text is the same for every fault, so the cases have to tell faults
  // apart by detail().
  try {
    ApplyInMemory(oldBytes, patch, limit);
  } catch (const CorruptPatchError& e) {
    EXPECT_STREQ(e.what(), "Corrupt patch.");
    return e.detail();
  }
  return "";
}

// Overwrites the bytes at 0, every, 2 * every and so on. The extra noise byte covers the last
// partial step: 204800 bytes with a step of 997 give 205 + 1 = 206 noise bytes for the 206 places
// from 0 to 204385. The step must not be zero.
std::string Mutated(std::string bytes, std::size_t every, std::uint32_t seed) {
  std::string noise = RandomBytes(bytes.size() / every + 1, seed);
  for (std::size_t i = 0, k = 0; i < bytes.size(); i += every, ++k) bytes[i] = noise[k];
  return bytes;
}

// The contents are functions, so the large inputs are made only when their pair runs, and the new
// bytes can be derived from the old ones.
struct Pair {
  const char* name;
  std::function<std::string()> oldBytes;
  std::function<std::string(const std::string&)> newBytes;
};

// bsdiff cannot map empty files; its patch for them is one run of extra bytes, made here by hand.
std::string EmptyCasePatch(const std::string& newBytes) {
  // An empty new file needs no triple at all. Otherwise a single triple adds nothing and copies
  // the whole content from the extra block, whatever the old file holds.
  if (newBytes.empty()) return HandMadePatch(0, {}, "", "");
  return HandMadePatch(static_cast<std::int64_t>(newBytes.size()),
                       {{0, static_cast<std::int64_t>(newBytes.size()), 0}}, "", newBytes);
}

// Patches made by bsdiff give the new file exactly, and the same bytes bspatch gives.
TEST(BSDiffPatch, AppliesBsdiffPatchesLikeBspatch) {
  const std::string base = RandomBytes(200 * 1024, 1);
  const std::vector<Pair> pairs = {
      {"empty to empty", [] { return std::string(); }, [](const std::string&) { return std::string(); }},
      {"empty to data", [] { return std::string(); },
       [](const std::string&) { return RandomBytes(5000, 2); }},
      {"data to empty", [&] { return base; }, [](const std::string&) { return std::string(); }},
      {"one byte to one byte", [] { return std::string("a"); },
       [](const std::string&) { return std::string("b"); }},
      {"identical", [&] { return base; }, [](const std::string& old) { return old; }},
      {"shifted", [&] { return base; },
       [](const std::string& old) { return RandomBytes(777, 3) + old.substr(0, old.size() - 5000); }},
      {"sparse edits", [&] { return base; }, [](const std::string& old) { return Mutated(old, 997, 4); }},
      {"unrelated random", [] { return RandomBytes(64 * 1024, 5); },
       [](const std::string&) { return RandomBytes(80 * 1024, 6); }},
      // One add run and one extra run of more than 1 MiB each cross the copy buffers.
      {"several MiB", [] { return RandomBytes(2 * 1024 * 1024 + 123, 7); },
       [](const std::string& old) {
         // Only three old bytes change, at 0, 1048593 and 2097186, which keeps the add run long.
         // The random part has no counterpart in the old file, and the final 4096 bytes come from
         // the old file's start, behind the position reached by then.
         return Mutated(old, 1024 * 1024 + 17, 8) + RandomBytes(1100 * 1024 + 5, 9) + old.substr(0, 4096);
       }},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    testsupport::TempDir dir;
    const std::string oldBytes = pair.oldBytes();
    const std::string newBytes = pair.newBytes(oldBytes);
    testsupport::WriteFile(dir / "old", oldBytes);
    testsupport::WriteFile(dir / "new", newBytes);
    if (oldBytes.empty() || newBytes.empty()) testsupport::WriteFile(dir / "patch", EmptyCasePatch(newBytes));
    else testsupport::RunBsdiff(dir / "old", dir / "new", dir / "patch");
    // If bspatch itself cannot apply the patch, the pair proves nothing, so the test stops here.
    ASSERT_TRUE(testsupport::RunBspatch(dir / "old", dir / "bspatch-out", dir / "patch"));

    BSDiffPatch::ApplyFile((dir / "old").string(), (dir / "patch").string(), (dir / "out").string());
    const std::string out = testsupport::ReadFile(dir / "out");
    // The sizes are compared first because they print as plain numbers. The contents are compared
    // inside EXPECT_TRUE so that a mismatch does not dump megabytes of binary data.
    EXPECT_EQ(out.size(), newBytes.size());
    EXPECT_TRUE(out == newBytes);
    EXPECT_TRUE(out == testsupport::ReadFile(dir / "bspatch-out"));
    EXPECT_EQ(std::filesystem::status(dir / "out").permissions(), std::filesystem::perms(0600));  // private
  }
}

TEST(BSDiffPatch, HandMadeTriples) {
  // A triple holds the count of old bytes to add diff bytes to, the count of extra bytes to copy,
  // and the move of the old position after both. In the {2, 2, 0} case 'a' + 0x01 gives 'b' and
  // 'b' + 0xFF wraps to 'a', then "XY" is copied, which makes "baXY".
  const std::string old = "abcdefghij";
  // x = 0 and y = 0 only move the old position.
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(2, {{0, 0, 3}, {2, 0, 0}}, std::string(2, '\0'), "")), "de");
  // Diff bytes are added modulo 256 to the old bytes; extra bytes are copied.
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(4, {{2, 2, 0}}, std::string("\x01\xFF", 2), "XY")), "baXY");
  // A new size of 0 reads no triple at all (the control block is empty).
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(0, {}, "", "")), "");
  // Bytes beyond the old file's end are the diff bytes as they are; a position exactly at the
  // end adds nothing and is no fault.
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(4, {{4, 0, 0}}, std::string(4, '\x01'), "")), "bcde");
  // The move to 8 leaves two old bytes: 'i' + 1 is 'j' and 'j' + 1 is 'k'. The third lies past the
  // end, so its diff byte 7 comes out unchanged.
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(3, {{0, 0, 8}, {3, 0, 0}}, "\x01\x01\x07", "")), "jk\x07");
  EXPECT_EQ(ApplyInMemory(old, HandMadePatch(2, {{0, 0, 10}, {2, 0, 0}}, "PQ", "")), "PQ");
}

TEST(BSDiffPatch, RefusesCorruptPatches) {
  const std::string old = "abcdefghij";
  const std::string good = HandMadePatch(4, {{2, 2, 0}}, std::string(2, '\0'), "XY");
  // The undamaged patch must apply, so that a refusal below comes from the damage done to it.
  ASSERT_EQ(Refusal(old, good), "");

  // The header is 32 bytes: the signature, then the control length at 8, the diff length at 16 and
  // the new size at 24, each 8 bytes long.
  auto withHeaderField = [&](int offset, std::int64_t value) {
    std::string p = good;
    p.replace(offset, 8, testsupport::SignMagnitude(value));
    return p;
  };
  // The sign is the top bit of the field's last byte, so this negates the value and keeps its
  // size: a new size of 4 becomes -4. It needs a field that is not zero, since a zero with the
  // sign bit still reads as 0.
  auto withSignBit = [&](int offset) {
    std::string p = good;
    p[offset + 7] = static_cast<char>(p[offset + 7] | 0x80);
    return p;
  };
  struct Case {
    const char* name;
    std::string patch;
    const char* detail;  // part of the refusal's detail
  };
  // Random bytes hardly compress, so the extra block, the last in the patch, is much longer than
  // the 100 bytes cut off below and the cut stays inside it.
  const std::string bigExtra = HandMadePatch(5000, {{0, 5000, 0}}, "", RandomBytes(5000, 11));
  // The compressed length depends on bzip2, so it is read from the good patch instead of being
  // written as a number.
  const std::int64_t controlLength =
      BSDiffPatch::ReadInt64(reinterpret_cast<const unsigned char*>(good.data() + 8));
  // The damaged bzip2 case overwrites bytes 40 to 47, which are bytes 8 to 15 of the control
  // block. The case that ends the control block early asks for 6 bytes while its one triple yields
  // 4, so another triple is needed. In the overflow case the first move still fits in 64 bits and
  // the second carries the sum past INT64_MAX.
  const std::vector<Case> cases = {
      {"signature", "BSDIFF41" + good.substr(8), "signature"},
      {"shorter than the header", good.substr(0, 31), "header"},
      {"control length sign bit", withSignBit(8), "negative"},
      {"diff length sign bit", withSignBit(16), "negative"},
      {"new size sign bit", withSignBit(24), "negative"},
      {"control length past the end", withHeaderField(8, 1 << 20), "past the end"},
      // The diff block then starts inside the control data.
      {"control block cut short", withHeaderField(8, controlLength - 4), "block"},
      {"extra block truncated", bigExtra.substr(0, bigExtra.size() - 100), "extra block"},
      {"bzip2 data damaged", good.substr(0, 40) + std::string(8, '\x55') + good.substr(48), "control block"},
      {"diff past the new size", HandMadePatch(4, {{5, 0, 0}}, std::string(5, '\0'), ""),
       "past the new size"},
      {"extra past the new size", HandMadePatch(4, {{2, 3, 0}}, std::string(2, '\0'), "XYZ"),
       "past the new size"},
      {"negative add length", HandMadePatch(4, {{-2, 2, 0}}, "", "XY"), "negative"},
      {"negative copy length", HandMadePatch(4, {{2, -2, 0}}, std::string(2, '\0'), ""), "negative"},
      {"before the old file's start", HandMadePatch(2, {{0, 0, -1}, {2, 0, 0}}, std::string(2, '\0'), ""),
       "before the start"},
      {"past the old file's end", HandMadePatch(2, {{0, 0, 11}, {2, 0, 0}}, std::string(2, '\0'), ""),
       "past the end of the old file"},
      {"control block ends early", HandMadePatch(6, {{2, 2, 0}}, std::string(2, '\0'), "XY"),
       "control block ends"},
      {"diff block ends early", HandMadePatch(4, {{4, 0, 0}}, std::string(2, '\0'), ""), "diff block ends"},
      {"extra block ends early", HandMadePatch(4, {{2, 2, 0}}, std::string(2, '\0'), "X"),
       "extra block ends"},
      {"old position overflows",
       HandMadePatch(2, {{0, 0, INT64_MAX}, {0, 0, INT64_MAX}, {2, 0, 0}}, std::string(2, '\0'), ""),
       "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string detail = Refusal(old, c.patch);
    // An accepted patch gives an empty detail, in which no expected text can be found, so it fails
    // here too.
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
  }
}

TEST(BSDiffPatch, RefusesANewSizeAboveTheLimitBeforeWriting) {
  std::istringstream old("abc");
  std::ostringstream out;
  // The header claims 1 TiB, while the limit for an argument of 1 is 1024 bytes plus the margin.
  const std::string patch = HandMadePatch(1LL << 40, {{3, 0, 0}}, std::string(3, '\0'), "");
  EXPECT_THROW(BSDiffPatch::Apply(old, SourceOf(patch), out, BSDiffPatch::MaxNewSize(1)), CorruptPatchError);
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(BSDiffPatch::MaxNewSize(2), 2048 + BSDiffPatch::kNewSizeMargin);
  // The limit is inclusive: a new size of 3 passes a limit of 3.
  EXPECT_EQ(Refusal("abc", HandMadePatch(3, {{3, 0, 0}}, std::string(3, '\0'), ""), 3), "");
}

TEST(BSDiffPatch, PatchStreamsMustBeReadableAndSeekable) {
  std::istringstream old("abc");
  std::ostringstream out;
  // A missing function and a function that returns no stream are both an invalid argument, not a
  // corrupt patch.
  EXPECT_THROW(BSDiffPatch::Apply(old, nullptr, out), std::invalid_argument);
  try {
    BSDiffPatch::Apply(
        old, [] { return std::unique_ptr<std::istream>(); }, out);
    ADD_FAILURE() << "a missing patch stream was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Patch stream must be readable.");
  }
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "old", "abc");
  EXPECT_THROW(
      BSDiffPatch::ApplyFile((dir / "old").string(), (dir / "no-patch").string(), (dir / "new").string()),
      std::invalid_argument);
  // With both files missing the old one decides, and the type differs from the case above.
  // std::invalid_argument is not a std::runtime_error, so the two checks cannot stand in for each
  // other.
  EXPECT_THROW(
      BSDiffPatch::ApplyFile((dir / "no-old").string(), (dir / "no-patch").string(), (dir / "new").string()),
      std::runtime_error);
}

TEST(BSDiffPatch, ReadsSignMagnitudeIntegers) {
  struct Case {
    unsigned char bytes[8];
    std::int64_t value;
  };
  // The bytes are little-endian, with the magnitude in the low 63 bits and the sign in the top
  // one. The smallest value is therefore -INT64_MAX, and a zero with the sign bit set is still 0.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{1, 0, 0, 0, 0, 0, 0, 0x80}, -1},  // two's complement would read this as a huge number
      {{0x34, 0x12, 0, 0, 0, 0, 0, 0}, 0x1234},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, INT64_MAX},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -INT64_MAX},
      {{0, 0, 0, 0, 0, 0, 0, 0x80}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BSDiffPatch::ReadInt64(c.bytes), c.value);
}

}  // namespace
