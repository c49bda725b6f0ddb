#pragma once
// Truncation toward zero into 32 bits that is defined for every value: NaN gives 0 and values
// beyond the 32-bit range give its nearest end (a plain cast is undefined there).
#include <cmath>
#include <cstdint>
#include <limits>

namespace TorvikHot {

inline std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace TorvikHot
