/*
 * Steps one process-wide number through c = (c * 9 + 7) mod 100,000, from a clock-based or a given
 * start. Next, Seed and current share that state, so all callers draw from a single sequence.
 */
#include "worldmap/sequential_sprite_random.h"

#include <chrono>

namespace {

// 100-nanosecond ticks since 0001-01-01 UTC, modulo 1,000,000.
std::int64_t ClockSeed() {
  constexpr std::int64_t kTicksTo1970 = 621355968000000000LL;
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  return (kTicksTo1970 + since1970 / 100) % 1000000;
}

// A local static, so the clock is read at first use and not during program start.
std::int32_t& Current() {
  static std::int32_t current = static_cast<std::int32_t>(10000000 - ClockSeed());
  return current;
}

}  // namespace

std::int32_t SequentialSpriteRandom::Next() {
  std::int32_t& c = Current();
  // 32-bit arithmetic that wraps, as the sequence was defined; done unsigned to stay defined.
  const auto product =
      static_cast<std::uint32_t>(c) * static_cast<std::uint32_t>(_F1) + static_cast<std::uint32_t>(_F2);
  // Seed(0) sets 10,000,000; the next values are 90,000,007 % 100,000 = 7, then 70.
  c = static_cast<std::int32_t>(product) % _MAX;
  return c;
}

void SequentialSpriteRandom::Seed(std::int64_t seed) {
  Current() = static_cast<std::int32_t>(10000000 - seed % 1000000);
}

std::int32_t SequentialSpriteRandom::current() { return Current(); }
