#pragma once
// The engine's shared random generator (one per process, main thread): float ranges include
// both ends, integer ranges exclude the maximum.
#include <cstdint>

namespace engine {

class Random {
 public:
  // In [min, max] (both ends possible).
  static float Range(float min, float max);
  // In [min, max); min when the range is empty.
  static std::int32_t Range(std::int32_t min, std::int32_t max);
  // In [0, 1].
  static float value();
  static void InitState(std::uint32_t seed);
};

}  // namespace engine
