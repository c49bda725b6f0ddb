/*
 * Converts between epoch seconds, local calendar text and 100-ns tick counts, all built on the
 * system clock read as ticks since 1970. Epoch-second arguments pass a range check before any
 * arithmetic or time-zone conversion. Local results add the zone's offset for the moment
 * concerned, so daylight saving follows the date and is not a fixed number.
 */
#include "core/date_time_utility.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

namespace TorvikHot {
namespace {

// Now in 100-ns units since 1970-01-01 UTC.
std::int64_t unixTicksNow() {
  // The clock's own tick length differs between platforms, so the count goes through nanoseconds
  // before the division by 100.
  auto d = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() / 100;
}

// The device's offset from UTC at that epoch second.
std::int64_t utcOffsetSeconds(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

// Epoch seconds of 0001-01-01 and of 10000-01-01: the calendar's range.
constexpr std::int64_t kFirstSecond = -62135596800LL;
constexpr std::int64_t kEndSecond = 253402300800LL;

void checkRange(std::int64_t seconds, const char* operation) {
  // The end is excluded: 253402300799, the last second of year 9999, passes and 253402300800
  // throws.
  if (seconds < kFirstSecond || seconds >= kEndSecond)
    throw std::invalid_argument(std::string(operation) + ": time outside the calendar");
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string DateTimeUtility::ConvertToLocalTime(std::int64_t seconds) {
  checkRange(seconds, "ConvertToLocalTime");
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) throw std::invalid_argument("ConvertToLocalTime: time outside the calendar");
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min);
  return text;
}

std::int32_t DateTimeUtility::PassedTime(std::int64_t seconds) {
  // The check also keeps the multiplication below within 64 bits: the largest second times
  // 10000000 is about 2.5e18, under the limit of about 9.2e18.
  checkRange(seconds, "PassedTime");
  std::int64_t passed = (unixTicksNow() - seconds * 10000000LL) / 10000000LL;  // truncates toward zero
  // The calendar spans far more seconds than 32 bits hold, so a distant time gives the nearest
  // limit instead of a wrapped number.
  if (passed > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (passed < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(passed);
}

std::int64_t DateTimeUtility::ConvertToUTCTime(int year, int month, int day, int hour, int min, int sec) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes the table, and && stops there if it fails. For February
  // 2024 the limit is 28 + 1 = 29, for 2023 it is 28.
  bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= days[month - 1] + (month == 2 && isLeap(year) ? 1 : 0) && hour >= 0 && hour < 24 &&
               min >= 0 && min < 60 && sec >= 0 && sec < 60;
  if (!valid) throw std::invalid_argument("ConvertToUTCTime: not a calendar time");
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = min;
  local.tm_sec = sec;
  // A negative value makes mktime work out itself whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

std::string DateTimeUtility::GetTimeStamp() {
  std::int64_t ticks = unixTicksNow();
  double local = static_cast<double>(ticks) / 1e7 + static_cast<double>(utcOffsetSeconds(ticks / 10000000LL));
  return std::to_string(static_cast<std::int64_t>(std::nearbyint(local)));
}

std::int64_t DateTimeUtility::NowTicks() {
  std::int64_t ticks = unixTicksNow();
  // The offset is in seconds and is scaled to ticks: a zone one hour ahead adds 3600 * 10000000.
  return ticks + utcOffsetSeconds(ticks / 10000000LL) * 10000000LL + kEpochTicks;
}

std::int64_t DateTimeUtility::UtcNowTicks() { return unixTicksNow() + kEpochTicks; }

}  // namespace TorvikHot
