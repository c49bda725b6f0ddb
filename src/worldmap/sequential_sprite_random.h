#pragma once
// The small shared random source of the frame-sequence delays: a linear congruence modulo
// 100,000, seeded once from the clock. Main thread only, like its users.
#include <cstdint>

class SequentialSpriteRandom {
 public:
  static constexpr std::int32_t _F1 = 9;
  static constexpr std::int32_t _F2 = 7;
  static constexpr std::int32_t _MAX = 100000;
  static constexpr float _MAX_FACTOR = 1.0f / 100000;

  static std::int32_t Next();
  static float NextFloat() { return _MAX_FACTOR * static_cast<float>(Next()); }
  static float Range(float range) { return NextFloat() * range; }
  // Restarts the sequence as if the class were first used with this seed (tests, demo).
  static void Seed(std::int64_t seed);
  static std::int32_t current();
};
