#include "platform/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& generator() {
  static std::mt19937 g(std::random_device{}());
  return g;
}
}  // namespace

float Random::value() {
  // 24 random bits over 2^24 - 1 reach 1 exactly.
  return static_cast<float>(generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<std::int32_t>(min, max - 1)(generator());
}

void Random::InitState(std::uint32_t seed) { generator().seed(seed); }

}  // namespace engine
