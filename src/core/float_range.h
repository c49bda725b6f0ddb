#pragma once
// A min/max accumulator: a new range is empty (Min the largest float, Max the lowest), so the
// first value added sets both ends.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/truncate_to_int.h"

struct FloatRange {
  float Min = std::numeric_limits<float>::max();
  float Max = -std::numeric_limits<float>::max();

  void AddValue(float v) {
    if (v < Min) Min = v;
    if (v > Max) Max = v;
  }
  // A bracket one unit wider on each side. An empty range gives the ends of the 32-bit range.
  std::int32_t IMin() const { return TorvikHot::TruncateToInt32(std::trunc(static_cast<double>(Min)) - 1); }
  std::int32_t IMax() const { return TorvikHot::TruncateToInt32(std::trunc(static_cast<double>(Max)) + 1); }

  // Widens r1 in place by r2's ends and yields r1 itself.
  friend FloatRange& operator+(FloatRange& r1, const FloatRange& r2) {
    r1.AddValue(r2.Min);
    r1.AddValue(r2.Max);
    return r1;
  }
};
