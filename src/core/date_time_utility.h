#pragma once
// The scripts' clock: epoch seconds (UTC) and local calendar times, and tick counters (100 ns
// since 0001-01-01 of the local or the UTC clock).
#include <cstdint>
#include <string>

namespace TorvikHot {

class DateTimeUtility {
 public:
  static constexpr double TICKS_PER_MS = 0.0001;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::int64_t kEpochTicks = 621355968000000000LL;

  // Epoch-second arguments outside years 1 to 9999 throw std::invalid_argument.
  // "MM-dd HH:mm" of the epoch time in the device's time zone.
  static std::string ConvertToLocalTime(std::int64_t seconds);
  // Whole seconds since the epoch time, cut toward zero; negative for a time ahead.
  static std::int32_t PassedTime(std::int64_t seconds);
  // That local calendar time as epoch seconds. Throws std::invalid_argument for a date that does
  // not exist on the calendar.
  static std::int64_t ConvertToUTCTime(int year, int month, int day, int hour, int min, int sec);
  // Seconds from 1970-01-01 00:00 to now on the local wall clock, rounded half to even.
  static std::string GetTimeStamp();
  static std::int64_t NowTicks();
  static std::int64_t UtcNowTicks();
  static double NowMS() { return static_cast<double>(NowTicks()) * TICKS_PER_MS; }
  static double UtcNowMS() { return static_cast<double>(UtcNowTicks()) * TICKS_PER_MS; }
};

}  // namespace TorvikHot
