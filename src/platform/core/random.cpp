#include "platform/core/random.h"

#include <chrono>

namespace engine {

namespace {

struct State {
  std::uint32_t x, y, z, w;
};

// The seed spread over the four words the way a linear congruential step does, so that close
// seeds start far apart.
State Seeded(std::uint32_t seed) {
  State s{};
  s.x = seed;
  s.y = s.x * 1812433253u + 1;
  s.z = s.y * 1812433253u + 1;
  s.w = s.z * 1812433253u + 1;
  return s;
}

State& state() {
  static State s =
      Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return s;
}

std::uint32_t Next() {
  State& s = state();
  const std::uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

}  // namespace

float Random::value() {
  // 23 bits over 2^23 - 1 steps, so both 0 and 1 come out exactly.
  return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
  if (max < min) return min;
  const float drawn = min + (max - min) * value();
  return drawn < max ? drawn : max;  // rounding must not step past the top
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Next() % span));
}

void Random::InitState(std::int32_t seed) { state() = Seeded(static_cast<std::uint32_t>(seed)); }

}  // namespace engine
