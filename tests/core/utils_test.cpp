/*
 * Tests small general helpers: version texts, file writing, access to loosely typed arguments,
 * calls through the Android bridge, letter case and a base-57 number text. Most tests are tables
 * or direct calls without shared state. The bridge test is the exception: it programs answers in a
 * static service registry and so resets it before and after. The version and file tests also
 * separate a quiet refusal from a logged one or an exception.
 */
#include "core/utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/custom_expression.h"
#include "core/logger.h"
#include "core/string_extension.h"
#include "platform/services/services.h"
#include "support/debug_log_on.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using TorvikHot::Utils;

// Parts are compared as numbers, so 1.10 is above 1.9. Beyond the shorter text nothing is
// compared, so "2" and "2.0.1" are each larger or equal to the other. An unreadable text on either
// side gives false.
TEST(UtilsVersionTest, LargerOrEqualComparesCommonPartsOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool expected;
  };
  const Case cases[] = {
      {"1.10.0", "1.9.9", true}, {"1.9", "1.10", false}, {"2", "2.0.1", true},   {"2.0.1", "2", true},
      {"1.2", "1.2.5", true},    {"1.2.5", "1.2", true}, {"1.a", "1.0", false},  {"1.0", "1.a", false},
      {"", "1.0", false},        {"0.9", "1", false},    {" 3. 4", "3.4", true}, {"-1", "0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::IsLargerOrEqual(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(UtilsVersionTest, SegmentsAcceptSignAndBlanksAndRejectAnythingElse) {
  using Segs = std::optional<std::vector<std::int32_t>>;
  EXPECT_EQ(Utils::GetVersionSegments("3. 4"), (Segs{{3, 4}}));
  // A blank may stand around a part and a sign in front of it, but "- 1" below fails because the
  // blank splits sign and digits.
  EXPECT_EQ(Utils::GetVersionSegments(" +1 . -2"), (Segs{{1, -2}}));
  // The largest and smallest 32-bit values are still accepted; one more, 2147483648, is refused
  // and not wrapped.
  EXPECT_EQ(Utils::GetVersionSegments("1.2147483647"), (Segs{{1, 2147483647}}));
  EXPECT_EQ(Utils::GetVersionSegments("-2147483648"), (Segs{{-2147483648}}));
  for (const char* bad :
       {"", "1..2", "1.", ".1", "1.2147483648", "1.2a", "- 1", "1,2", "99999999999999999999"})
    EXPECT_FALSE(Utils::GetVersionSegments(bad).has_value()) << bad;
  EXPECT_TRUE(Utils::IsVersion("10.0.3"));
  EXPECT_FALSE(Utils::IsVersion("v10"));
}

TEST(UtilsVersionTest, NonVersionIsLoggedAsExceptionWhileDebugIsOn) {
  // The switch stays on while this object lives; the call still returns false, and the log line
  // comes in addition.
  testsupport::DebugLogOn debugLog;
  testsupport::LogCapture capture;
  EXPECT_FALSE(Utils::IsLargerOrEqual("1.x", "1.0"));
  auto lines = capture.messages(engine::LogType::Exception);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("1.x"), std::string::npos);
}

TEST(UtilsFileTest, SaveByteArrayTruncatesWritesAndLeavesFileAloneForMissingBytes) {
  testsupport::TempDir dir;
  auto path = (dir / "f.bin").string();
  // The earlier content is longer than the new bytes, so any part not cut off would show in the
  // comparison.
  testsupport::WriteFile(path, "a much longer earlier content");
  std::vector<std::uint8_t> bytes{0, 1, 2, 255};
  Utils::SaveByteArray(&bytes, path);
  // The length is given because the data starts with a zero byte.
  EXPECT_EQ(testsupport::ReadFile(path), std::string("\0\1\2\xff", 4));

  // A null pointer means no data: an existing file keeps its content and a new one is not created.
  // The empty vector further down is data, and cuts the file to zero bytes.
  Utils::SaveByteArray(nullptr, path);
  EXPECT_EQ(testsupport::ReadFile(path).size(), 4u);
  Utils::SaveByteArray(nullptr, (dir / "never").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));

  std::vector<std::uint8_t> empty;
  Utils::SaveByteArray(&empty, path);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  // Missing folders are not created; the failed open is reported to the caller.
  EXPECT_THROW(Utils::SaveByteArray(&bytes, (dir / "no-such-folder" / "f").string()), std::runtime_error);
}

TEST(UtilsArrayTest, FetchSwapAndIsSame) {
  using Value = engine::services::Value;
  Value args = Value::array({5, nullptr, "s"});
  EXPECT_EQ(Utils::Fetch<int>(&args, 0, -1), 5);
  // A null entry that is present gives the type's zero value, not the fallback of -1. The fallback
  // is for a position outside the array or a missing array.
  EXPECT_EQ(Utils::Fetch<int>(&args, 1, -1), 0);
  EXPECT_EQ(Utils::Fetch<int>(&args, 3, -1), -1);
  EXPECT_EQ(Utils::Fetch<int>(&args, -1, -1), -1);
  EXPECT_EQ(Utils::Fetch<int>(nullptr, 0, -1), -1);
  EXPECT_EQ(Utils::Fetch<std::string>(&args, 2, ""), "s");
  // An entry of the wrong type is an error and does not fall back either.
  EXPECT_THROW(Utils::Fetch<int>(&args, 2, -1), nlohmann::json::exception);

  std::vector<int> v{1, 2, 3};
  Utils::Swap(v, 0, 2);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(Utils::IsSame({1, 2}, {1, 2}));
  EXPECT_FALSE(Utils::IsSame({1, 2}, {1, 2, 3}));
  EXPECT_FALSE(Utils::IsSame({1, 2}, {1, 3}));
}

TEST(UtilsAndroidTest, ExecutionAndroidApiCallsThroughTheBridgeAndPassesFailures) {
  using engine::services::Services;
  Services::Reset();
  Services::Program("a.B", "get", 3);
  EXPECT_EQ(Utils::ExecutionAndroidApi<int>("a.B", "get", engine::services::Value::array({"x"})), 3);
  Services::ProgramFailure("a.B", "fail", "java exception");
  EXPECT_THROW(Utils::ExecutionAndroidApi("a.B", "fail"), engine::services::ServiceError);
  // Checked after the failed call, so the class handle is given back on the exception path too.
  EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), 0);
  auto calls = Services::Calls("a.B");
  // The failed call is recorded as well, after the successful one.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, engine::services::Value::array({"x"}));
  Services::Reset();
}

TEST(StringExtensionTest, DecodeAndCaseHelpers) {
  // The input holds real backslashes. Just \n and \t are decoded; the unknown \x and the doubled
  // backslash stay as they are.
  EXPECT_EQ(StringExtension::DecodeSlashChar("a\\nb\\tc\\x\\\\"), "a\nb\tc\\x\\\\");
  EXPECT_EQ(StringExtension::ToLowerFast("ABC"), "abc");
  EXPECT_EQ(StringExtension::ToLowerFast("abc"), "abc");
  // The literal is split because B is a hex digit and would otherwise become part of the \x84
  // escape. The fast form changes ASCII letters only, while IsLower and IsUpper below also know
  // letters outside ASCII.
  EXPECT_EQ(StringExtension::ToLowerFast("\xC3\x84"
                                         "B"),
            "\xC3\x84"
            "b");                                         // ÄB -> Äb
  EXPECT_FALSE(StringExtension::IsLower("\xC3\x84"));     // Ä
  EXPECT_TRUE(StringExtension::IsLower("\xC3\xA4 1-"));   // ä
  EXPECT_TRUE(StringExtension::IsUpper("\xD0\x96!"));     // Ж
  EXPECT_FALSE(StringExtension::IsUpper("\xD0\xB6"));     // ж
  EXPECT_TRUE(StringExtension::IsLower("\xE4\xB8\xAD"));  // CJK: no case
  EXPECT_TRUE(StringExtension::IsLower("a\xC3"));         // cut-off sequence: no letter
  EXPECT_EQ(StringExtension::ToLowerFast("A\xC3"), "a\xC3");
}

TEST(CustomExpressionTest, Base57Text) {
  const auto& map = CustomExpression::_CODEMAP;
  ASSERT_EQ(map.size(), 57u);
  // find returns the first match, so each character being found at its own index proves that none
  // occurs twice.
  for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map.find(map[i]), i) << "duplicate " << map[i];
  // The digits run from the end of the map: its last character stands for 0, the one before it for
  // 1, and the first for 56.
  std::string last(1, map[56]), secondLast(1, map[55]);
  EXPECT_EQ(CustomExpression(0).ToString(), last);
  // 57 is 1 * 57 + 0, so it is written as the digit one followed by the digit zero.
  EXPECT_EQ(CustomExpression(57).ToString(), secondLast + last);
  EXPECT_EQ(CustomExpression(-1).ToString(), "-" + secondLast);
  EXPECT_EQ(CustomExpression(56).ToString(), std::string(1, map[0]));
  EXPECT_EQ(CustomExpression::FromText("").value(), 0);
  EXPECT_EQ(CustomExpression::FromText("-9223372036854775807").ToString()[0], '-');
  // The largest 64-bit value lies between 57^10 and 57^11, so it needs eleven digits.
  EXPECT_EQ(CustomExpression::FromText("9223372036854775807").ToString().size(), 11u);
  EXPECT_THROW(CustomExpression::FromText("12x"), std::invalid_argument);
}

}  // namespace
