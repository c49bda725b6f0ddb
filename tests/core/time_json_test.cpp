/*
 * Tests the clock and calendar functions natively and from Lua, and the reading and writing of
 * JSON arrays. Results that depend on the time zone are made repeatable by a scoped object that
 * changes TZ for the process and restores it. Values taken from the running clock are compared
 * with a tolerance or bracketed between two readings. The JSON tests also watch the log, because a
 * bad table is reported there and not by an exception. The Lua tests go through a manager fixture
 * whose export list must be set before it is made ready.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "core/date_time_utility.h"
#include "core/date_time_utility_lua.h"
#include "core/json_helper.h"
#include "support/log_capture.h"
#include "support/lua_fixture.h"

namespace {

using TorvikHot::DateTimeUtility;
using TorvikHot::JsonHelper;

// Sets TZ for one test and puts the earlier value back.
class TimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive setenv.
  // tzset then makes the C library read the new value.
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // A variable that was unset before is removed again, not left as an empty text, which is why the
  // saved value is optional.
  ~TimeZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

TEST(DateTimeUtilityTest, LocalTextAndCalendarConversionFollowTheTimeZone) {
  {
    TimeZone tz("UTC0");
    EXPECT_EQ(DateTimeUtility::ConvertToLocalTime(0), "01-01 00:00");
    EXPECT_EQ(DateTimeUtility::ConvertToUTCTime(1970, 1, 1, 0, 0, 0), 0);
    // The text has neither year nor seconds: this moment is 2023-11-14 22:13:20 UTC, and the 20
    // seconds are cut.
    EXPECT_EQ(DateTimeUtility::ConvertToLocalTime(1700000000), "11-14 22:13");
  }
  {
    // POSIX zone texts count westward, so the minus sign means ahead of UTC.
    TimeZone tz("CST-8");  // UTC+8
    EXPECT_EQ(DateTimeUtility::ConvertToLocalTime(0), "01-01 08:00");
    EXPECT_EQ(DateTimeUtility::ConvertToUTCTime(1970, 1, 1, 8, 0, 0), 0);
    // 12:30:15 local time is 04:30:15 UTC on the leap day, eight hours earlier.
    EXPECT_EQ(DateTimeUtility::ConvertToUTCTime(2024, 2, 29, 12, 30, 15), 1709181015);
  }
  {
    TimeZone tz("EST5EDT,M3.2.0,M11.1.0");  // summer time counts
    // Midnight in July is 04:00 UTC, since the summer offset is four hours. The standard offset of
    // five would give 1719810000.
    EXPECT_EQ(DateTimeUtility::ConvertToUTCTime(2024, 7, 1, 0, 0, 0), 1719806400);
    EXPECT_EQ(DateTimeUtility::ConvertToLocalTime(1719806400), "07-01 00:00");
  }
  // An impossible date is refused and not rolled over to 1 March, as mktime would do.
  EXPECT_THROW(DateTimeUtility::ConvertToUTCTime(2023, 2, 29, 0, 0, 0), std::invalid_argument);
  EXPECT_THROW(DateTimeUtility::ConvertToUTCTime(2023, 13, 1, 0, 0, 0), std::invalid_argument);
  EXPECT_THROW(DateTimeUtility::ConvertToLocalTime(std::numeric_limits<std::int64_t>::max()),
               std::invalid_argument);
  EXPECT_THROW(DateTimeUtility::PassedTime(std::numeric_limits<std::int64_t>::min()), std::invalid_argument);
}

// The expected value is computed between two readings of the clock, so the test does not depend on
// how fast it runs.
TEST(DateTimeUtilityTest, PassedTimeCutsTowardZero) {
  auto preciseNow = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  std::int64_t now = unixNow();
  EXPECT_NEAR(DateTimeUtility::PassedTime(now - 60), 60, 1);
  // A whole second ahead of a fractional now: cutting toward zero, not flooring.
  std::int64_t ahead = now + 3600;
  double before = preciseNow();
  int passed = DateTimeUtility::PassedTime(ahead);
  double after = preciseNow();
  int cutBefore = static_cast<int>(before - static_cast<double>(ahead));
  int cutAfter = static_cast<int>(after - static_cast<double>(ahead));
  // The clock may cross a whole second between the two readings, so the result may match either
  // one.
  EXPECT_TRUE(passed == cutBefore || passed == cutAfter) << passed << " " << cutBefore << " " << cutAfter;
  // The difference of minus 100,000,000,000 seconds does not fit 32 bits; it stops at the smallest
  // value and does not wrap.
  EXPECT_EQ(DateTimeUtility::PassedTime(now + 100000000000LL), std::numeric_limits<std::int32_t>::min());
}

TEST(DateTimeUtilityTest, LocalCountersDifferFromUtcByTheOffset) {
  TimeZone tz("CST-8");
  double diff = DateTimeUtility::NowMS() - DateTimeUtility::UtcNowMS();
  // The two counters are read one after the other, so up to a second of difference is allowed.
  EXPECT_NEAR(diff, 8 * 3600 * 1000.0, 1000.0);
  std::int64_t stamp = std::stoll(DateTimeUtility::GetTimeStamp());
  // The stamp is a text of whole seconds that also carries the local offset, so it runs eight
  // hours ahead of Unix time.
  EXPECT_NEAR(static_cast<double>(stamp - unixNow()), 8 * 3600.0, 2.0);
  std::int64_t utcTicks = DateTimeUtility::UtcNowTicks();
  // Ticks come at 10,000,000 per second, so taking off the epoch and dividing gives Unix seconds.
  EXPECT_NEAR(static_cast<double>((utcTicks - DateTimeUtility::kEpochTicks) / 10000000 - unixNow()), 0.0,
              2.0);
}

TEST(JsonHelperTest, ArrayOfArraysInTextOrderWithBracketsInsideTexts) {
  testsupport::LogCapture capture;
  // Brackets inside quoted text must not count as structure; "see [here] ][" has to come back
  // whole.
  auto rows = JsonHelper::GetJsonArrays<std::string>(R"([["k1","v1"],["k2","see [here] ]["]])", "string_en");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"k1", "v1"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"k2", "see [here] ]["}));
  EXPECT_TRUE(JsonHelper::GetJsonArrays<std::string>("[]", "string_en").empty());
  // An empty table is valid and logs nothing, which is all that sets it apart from a bad table, as
  // both give an empty result.
  EXPECT_TRUE(capture.entries().empty());
}

TEST(JsonHelperTest, BadTableGivesEmptyResultAndOneErrorNamingIt) {
  // In order: cut off before the end, an object, a flat array, a row holding a further array, and
  // no text.
  const char* bad[] = {R"([["k1","v1"],["k2","v2")", R"({"k":"v"})", R"(["k","v"])", R"([["k",["nested"]]])",
                       ""};
  for (const char* text : bad) {
    // A fresh capture for each text lets the counts below be exactly one.
    testsupport::LogCapture capture;
    EXPECT_TRUE(JsonHelper::GetJsonArrays<std::string>(text, "string_fr").empty()) << text;
    auto errors = capture.messages(engine::LogType::Error);
    // Counting all entries as well as the errors shows that no line of another level comes with
    // the error.
    ASSERT_EQ(capture.entries().size(), 1u) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find("\"string_fr\""), std::string::npos) << errors[0];
  }
}

TEST(JsonHelperTest, SingleArraysBothWays) {
  EXPECT_EQ(JsonHelper::GetJsonArray<int>("[1, 2,3]"), (std::vector<int>{1, 2, 3}));
  // Unlike GetJsonArrays, the single-array form throws to its caller, and it does not look inside
  // an object for the array.
  EXPECT_THROW(JsonHelper::GetJsonArray<int>(R"({"array":[1]})"), nlohmann::json::exception);
  EXPECT_THROW(JsonHelper::GetJsonArray<int>(R"(["a"])"), nlohmann::json::exception);
  EXPECT_EQ(JsonHelper::ToJsonArray(std::vector<int>{}), "[]");
  EXPECT_EQ(JsonHelper::ToJsonArray(std::vector<std::string>{"a\"b", "c"}), R"(["a\"b","c"])");
}

// Exports just the clock class, so the scripts depend on no other registration.
class DateTimeUtilityLuaTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    LuaManager::SetExportList(
        [] { return std::vector<engine::lua::RegisterFunction>{&TorvikHot::RegisterDateTimeUtility}; });
    Ready({});
  }
  // A failed script gives an empty vector, so the size check in the test stops it before any
  // element is read.
  std::vector<engine::lua::LuaValue> Run(const std::string& code) {
    auto results = LuaManager::Instance().GetMainState()->DoString(code, "clock_test");
    return results.value_or(std::vector<engine::lua::LuaValue>{});
  }
};

TEST_F(DateTimeUtilityLuaTest, ScriptsReadTheClockByItsDottedName) {
  TimeZone tz("CST-8");
  const std::int64_t minuteAgo = unixNow() - 60;
  auto r = Run(
      "local T = TorvikHot.DateTimeUtility\n"
      "return T.ConvertToLocalTime(0), T.ConvertToUTCTime(2024, 2, 29, 12, 30, 15), T.PassedTime(" +
      std::to_string(minuteAgo) +
      "), T.TICKS_PER_MS, T.NowMS() - T.UtcNowMS(), T.NowTicks() > T.UtcNowTicks(), type(T.GetTimeStamp())");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], engine::lua::LuaValue("01-01 08:00"));
  EXPECT_EQ(r[1], engine::lua::LuaValue(std::int64_t{1709181015}));
  // As gives null when the value is of another type, so this must hold before the pointer is read.
  ASSERT_NE(r[2].As<double>(), nullptr);
  EXPECT_NEAR(*r[2].As<double>(), 60, 2);
  // One tick is 100 nanoseconds, hence 0.0001 milliseconds.
  EXPECT_EQ(r[3], engine::lua::LuaValue(0.0001));
  ASSERT_NE(r[4].As<double>(), nullptr);
  EXPECT_NEAR(*r[4].As<double>(), 8 * 3600 * 1000.0, 1000);
  // True only because the zone is ahead of UTC, so the local ticks are the larger.
  EXPECT_EQ(r[5], engine::lua::LuaValue(true));
  EXPECT_EQ(r[6], engine::lua::LuaValue("string"));
}

TEST_F(DateTimeUtilityLuaTest, ImpossibleTimesAreScriptErrorsAtTheirLine) {
  // A date that does not exist, a number far beyond 64 bits, and 0/0, which is NaN.
  const char* calls[] = {"TorvikHot.DateTimeUtility.ConvertToUTCTime(2023, 2, 29, 0, 0, 0)",
                         "TorvikHot.DateTimeUtility.ConvertToLocalTime(1e30)",
                         "TorvikHot.DateTimeUtility.PassedTime(0/0)"};
  for (const char* call : calls) {
    // The capture keeps its lines, so without this the message of an earlier call could satisfy
    // the check.
    capture.clear();
    EXPECT_FALSE(LuaManager::Instance().GetMainState()->DoString(call, "clock_call").has_value()) << call;
    EXPECT_TRUE(capture.contains("clock_call:1:")) << call;
  }
}

}  // namespace
