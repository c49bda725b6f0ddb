/*
 * Checks two helpers against real files in a temporary folder: one hashes a file, the other puts a
 * new file in place of its target only when the hash agrees. The first test fixes the format of
 * the hash, upper-case hex. The second depends on that format, since the same digits in lower case
 * count as a mismatch.
 */
#include "assets/checked_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

using namespace TorvikHot::AssetsRes;
namespace fs = std::filesystem;

TEST(CheckedFile, Md5OfAFileIsUpperCaseHexOrNone) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "abc", "abc");
  testsupport::WriteFile(dir / "empty", "");
  EXPECT_EQ(FileMd5((dir / "abc").string()), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(FileMd5((dir / "empty").string()), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(FileMd5((dir / "missing").string()), std::nullopt);
  EXPECT_EQ(FileMd5(dir.str()), std::nullopt);  // a folder is no file
}

// Only a file whose MD5 matches replaces the target; every refused file is deleted.
TEST(CheckedFile, PlacesOnlyAMatchingFile) {
  const std::string abc = "900150983CD24FB0D6963F7D28E17F72";
  struct Case {
    const char* name;
    bool writeFile;
    std::string expected;
    PlaceResult result;
  };
  const Case cases[] = {
      {"match", true, abc, PlaceResult::Placed},
      {"other MD5", true, "D41D8CD98F00B204E9800998ECF8427E", PlaceResult::Mismatch},
      {"lower case", true, "900150983cd24fb0d6963f7d28e17f72", PlaceResult::Mismatch},
      {"no expected MD5", true, "", PlaceResult::NoExpectedHash},
      {"nothing written", false, abc, PlaceResult::Unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so nothing left behind by one case can satisfy the next.
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "bundle", "good");
    if (c.writeFile) testsupport::WriteFile(dir / "bundle_v2", "abc");
    // In the last case bundle_v2 was never written, so the result alone tells it apart from a
    // refusal.
    EXPECT_EQ(PlaceIfMd5Matches((dir / "bundle_v2").string(), (dir / "bundle").string(), c.expected),
              c.result);
    EXPECT_EQ(testsupport::ReadFile(dir / "bundle"), c.result == PlaceResult::Placed ? "abc" : "good");
    EXPECT_FALSE(fs::exists(dir / "bundle_v2"));
  }
}

}  // namespace
