#pragma once
// The engine's random generator (xorshift128, seeded from the clock at start), apart from the
// game's own generator: scripts and engine-side effects such as a shake draw from it. Main thread
// only.
#include <cstdint>

namespace engine {

class Random {
 public:
  // Uniform in [min, max], both ends included (min when max < min).
  static float Range(float min, float max);
  // Uniform in [min, max) (min when max <= min).
  static std::int32_t Range(std::int32_t min, std::int32_t max);
  // Uniform in [0, 1], both ends included.
  static float value();
  // Restarts the sequence from a seed: the same seed gives the same numbers.
  static void InitState(std::int32_t seed);
};

}  // namespace engine
