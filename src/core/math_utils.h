#pragma once
// Angle functions, random numbers, 2D rotation and quadratic Bezier points. Every random number
// of the client (scripts, ray spread, start frames, unit placement) comes from the one generator
// here, seeded from the clock when the class starts. Angles are in radians unless the name says
// degrees; results are single precision unless stated. Main thread only (the generator is not
// synchronised).
#include <cstdint>
#include <functional>

#include "platform/core/math.h"

class MathUtils {
 public:
  static constexpr float PI = 3.1415927f;
  static constexpr float TwoPI = 6.2831855f;
  static constexpr float DEG_TO_RAD = PI / 180.0f;
  static constexpr float RAD_TO_DEG = 180.0f / PI;

  static float RadToDeg(float rad) { return rad * RAD_TO_DEG; }
  static float DegToRad(float deg) { return deg * DEG_TO_RAD; }
  static float ParseAngleToRadians(float degrees) { return ConstrainPI(DegToRad(degrees)); }
  // One correction each way: inputs in [-3pi, 3pi) land in [-pi, pi).
  static float ConstrainPI(float angle);
  // Into [0, 2pi).
  static float Constrain2Pi(float angle);

  // The next number of the shared generator, uniform in [0, 1).
  static double NextDouble();
  static bool RandomBool(double rate);
  static bool RandomBool() { return RandomBool(0.5); }
  // In [0, max).
  static float Random(float max);
  static float Random(float min, float max);
  // trunc((max - min) * r + min) in single precision, in [min, max) for min < max (a value that
  // rounding lifts to max gives max - 1).
  static std::int32_t Random(std::int32_t min, std::int32_t max);
  // trunc(r * max) in double precision: in [0, max) for max > 0.
  static std::int32_t Random(std::int32_t max);

  // Direction of (disX, disY) in degrees; 90 or -90 when disX is 0 (-90 also for disY 0).
  static float GetAngleVector2(float disY, float disX);
  // Counter-clockwise angle from the first direction to the second, in [0, 2pi).
  static float AngleFromTo(float x1, float y1, float x2, float y2);
  static float AngleFromTo(engine::Vector2 a, engine::Vector2 b) { return AngleFromTo(a.x, a.y, b.x, b.y); }
  // The unsigned angle between two directions, in [0, pi].
  static float AngleBetween(float x1, float y1, float x2, float y2);
  static float AngleFromToInAbsPi(engine::Vector2 a, engine::Vector2 b);

  // Counter-clockwise by `rotation`.
  static engine::Vector2 Rotate(engine::Vector2 v, float rotation);
  static void Rotate(float x, float y, float rotation, float& outX, float& outY);

  // Quadratic Bezier point by two linear steps.
  static engine::Vector2 Bezier(engine::Vector2 p00, engine::Vector2 p10, engine::Vector2 p20, float t);
  static engine::Vector3 Bezier(engine::Vector3 p00, engine::Vector3 p10, engine::Vector3 p20, float t);

  // Replaces the generator's numbers (tests); an empty function restores the generator.
  static void SetSourceForTests(std::function<double()> source);

 private:
  // The next number as a float, kept below 1 (a double just under 1 would round up to 1.0f).
  static float NextFloat();
};
