#pragma once
// IEEE 754 binary16 ("half") conversion: float to half rounds to nearest, ties to even; values beyond
// the half range become infinity, NaN stays NaN.
#include <cstdint>

namespace engine {

std::uint16_t FloatToHalf(float value);
float HalfToFloat(std::uint16_t half);

}  // namespace engine
