/*
 * Draws random numbers and does plane geometry. Each random function goes through NextDouble to
 * one Generator, created on first use, so a replacement source reaches them all; the draw is then
 * scaled, compared or truncated. The functions that compare two directions subtract atan2 results
 * and fold the difference with Constrain2Pi or ConstrainPI.
 */
#include "core/math_utils.h"

#include <chrono>
#include <cmath>
#include <random>

#include "core/truncate_to_int.h"

namespace {

struct Generator {
  std::mt19937_64 engine{
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
  std::function<double()> replacement;

  double Next() {
    if (replacement) return replacement();
    // 53 random bits: every double of the form k / 2^53, uniform in [0, 1).
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
  }
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

float MathUtils::ConstrainPI(float angle) {
  // Adds or removes a single turn: 4 becomes -2.283, while 10 only comes down to 3.717.
  if (angle < -PI) angle += 2 * PI;
  if (angle >= PI) angle -= 2 * PI;
  return angle;
}

float MathUtils::Constrain2Pi(float angle) {
  // -7 needs trunc(1.11) + 1 = 2 turns and becomes 5.566. An exact -TwoPI lands on TwoPI here,
  // which the next line turns into 0.
  if (angle < 0) angle += TwoPI * (std::trunc(-angle / TwoPI) + 1);
  if (angle >= TwoPI) angle -= TwoPI * std::trunc(angle / TwoPI);
  return angle;
}

double MathUtils::NextDouble() { return generator().Next(); }

float MathUtils::NextFloat() {
  constexpr float kBelowOne = 0x1.fffffep-1f;
  float value = static_cast<float>(NextDouble());
  return value < kBelowOne ? value : kBelowOne;
}

void MathUtils::SetSourceForTests(std::function<double()> source) {
  generator().replacement = std::move(source);
}

bool MathUtils::RandomBool(double rate) { return NextDouble() < rate; }

float MathUtils::Random(float max) { return NextFloat() * max; }

float MathUtils::Random(float min, float max) { return (max - min) * NextFloat() + min; }

std::int32_t MathUtils::Random(std::int32_t min, std::int32_t max) {
  // The difference in 64 bits: a range wider than 32 bits must not wrap around.
  float span = static_cast<float>(static_cast<std::int64_t>(max) - min);
  // Truncation toward zero comes after adding min, so a range across zero favours 0: with -2 and
  // 2, the whole stretch between -1 and 1 gives 0.
  std::int32_t value = TorvikHot::TruncateToInt32(span * NextFloat() + static_cast<float>(min));
  // Single-precision rounding can reach max itself (2 * 0.99999994f + 1 is 3.0f): max is never drawn.
  return min < max && value >= max ? max - 1 : value;
}

std::int32_t MathUtils::Random(std::int32_t max) { return TorvikHot::TruncateToInt32(NextDouble() * max); }

float MathUtils::GetAngleVector2(float disY, float disX) {
  if (disX == 0) return disY > 0 ? 90.0f : -90.0f;
  // The absolute ratio gives an angle from 0 to 90, and the signs then choose the quadrant: disX 1
  // and disY -1 give 45, then 360 - 45 = 315.
  float a = static_cast<float>(std::atan(std::fabs(static_cast<double>(disY) / disX))) * RAD_TO_DEG;
  if (disY >= 0) return disX <= 0 ? 180 - a : a;
  return disX < 0 ? a + 180 : 360 - a;
}

float MathUtils::AngleFromTo(float x1, float y1, float x2, float y2) {
  double difference = std::atan2(static_cast<double>(y2), x2) - std::atan2(static_cast<double>(y1), x1);
  return Constrain2Pi(static_cast<float>(difference));
}

float MathUtils::AngleBetween(float x1, float y1, float x2, float y2) {
  // From (0, 1) to (1, 0) AngleFromTo gives 4.712; folding makes it -1.571, and the absolute value
  // is the quarter turn between them.
  return std::fabs(ConstrainPI(AngleFromTo(x1, y1, x2, y2)));
}

float MathUtils::AngleFromToInAbsPi(engine::Vector2 a, engine::Vector2 b) {
  return std::fabs(ConstrainPI(std::atan2(b.y, b.x) - std::atan2(a.y, a.x)));
}

engine::Vector2 MathUtils::Rotate(engine::Vector2 v, float rotation) {
  engine::Vector2 out;
  Rotate(v.x, v.y, rotation, out.x, out.y);
  return out;
}

// x and y are copies, so outX and outY may refer to the very variables passed in.
void MathUtils::Rotate(float x, float y, float rotation, float& outX, float& outY) {
  float c = std::cos(rotation), s = std::sin(rotation);
  outX = c * x - s * y;
  outY = c * y + s * x;
}

engine::Vector2 MathUtils::Bezier(engine::Vector2 p00, engine::Vector2 p10, engine::Vector2 p20, float t) {
  engine::Vector2 a = p00 * (1 - t) + p10 * t;
  engine::Vector2 b = p10 * (1 - t) + p20 * t;
  return a * (1 - t) + b * t;
}

engine::Vector3 MathUtils::Bezier(engine::Vector3 p00, engine::Vector3 p10, engine::Vector3 p20, float t) {
  engine::Vector3 a = p00 * (1 - t) + p10 * t;
  engine::Vector3 b = p10 * (1 - t) + p20 * t;
  return a * (1 - t) + b * t;
}
