// Angles, the shared random generator, rotation and Bezier points, the min/max range, the
// ground triangle and simplex noise.
#include "core/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/float_range.h"
#include "core/perlin_noise.h"
#include "core/road_triangle.h"

namespace {

constexpr float kPi = MathUtils::PI;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Replaces the shared random source with a constant for as long as the object lives, which makes
// otherwise random results exact.
class SourceGuard {
 public:
  explicit SourceGuard(double value) {
    // The value is captured by copy because the stored function outlives this constructor's
    // parameter.
    MathUtils::SetSourceForTests([value] { return value; });
  }
  // Passing null clears the test source; it does not bring back one set by an outer guard, so the
  // guards do not nest like a stack.
  ~SourceGuard() { MathUtils::SetSourceForTests(nullptr); }
};

TEST(MathUtilsAngles, ConstrainAndDirectionFunctions) {
  struct Case {
    const char* what;
    float got, expected;
  };
  // The table pins down the conventions that differ between similar functions. ConstrainPI adds or
  // takes off at most one turn (4pi becomes 2pi), while Constrain2Pi removes several (7pi - 3 *
  // 2pi = pi). AngleFromTo depends on the order of its arguments, so swapping them turns pi/2 into
  // 3pi/2; AngleBetween gives pi/2 both ways. GetAngleVector2 measures clockwise from +y in
  // degrees and is not confined to 0..360: straight left is -90, yet down-left is 225. The zero
  // vector also gives -90.
  const Case cases[] = {
      {"ConstrainPI(pi)", MathUtils::ConstrainPI(kPi), -kPi},
      {"ConstrainPI(-pi)", MathUtils::ConstrainPI(-kPi), -kPi},
      {"ConstrainPI(4pi), one correction", MathUtils::ConstrainPI(4 * kPi), 2 * kPi},
      {"Constrain2Pi(-0.5)", MathUtils::Constrain2Pi(-0.5f), MathUtils::TwoPI - 0.5f},
      {"Constrain2Pi(7pi)", MathUtils::Constrain2Pi(7 * kPi), kPi},
      {"Constrain2Pi(-2pi)", MathUtils::Constrain2Pi(-2 * kPi), 0},
      {"ParseAngleToRadians(270)", MathUtils::ParseAngleToRadians(270), -kPi / 2},
      {"RadToDeg(pi)", MathUtils::RadToDeg(kPi), 180},
      {"AngleFromTo (1,0)->(0,1)", MathUtils::AngleFromTo({1, 0}, {0, 1}), kPi / 2},
      {"AngleFromTo (0,1)->(1,0)", MathUtils::AngleFromTo({0, 1}, {1, 0}), 3 * kPi / 2},
      {"AngleBetween (1,0),(0,1)", MathUtils::AngleBetween(1, 0, 0, 1), kPi / 2},
      {"AngleBetween (0,1),(1,0)", MathUtils::AngleBetween(0, 1, 1, 0), kPi / 2},
      {"AngleFromToInAbsPi (1,0),(0,-1)", MathUtils::AngleFromToInAbsPi({1, 0}, {0, -1}), kPi / 2},
      {"GetAngleVector2(1, 0)", MathUtils::GetAngleVector2(1, 0), 90},
      {"GetAngleVector2(-1, 0)", MathUtils::GetAngleVector2(-1, 0), -90},
      {"GetAngleVector2(0, 0)", MathUtils::GetAngleVector2(0, 0), -90},
      {"GetAngleVector2(1, -1)", MathUtils::GetAngleVector2(1, -1), 135},
      {"GetAngleVector2(-1, -1)", MathUtils::GetAngleVector2(-1, -1), 225},
      {"GetAngleVector2(1, 1)", MathUtils::GetAngleVector2(1, 1), 45},
      {"GetAngleVector2(-1, 1)", MathUtils::GetAngleVector2(-1, 1), 315},
  };
  // The tolerance grows with the expected value: 2e-6 at 0, but about 6.3e-4 at 315, where
  // neighbouring floats already lie about 3e-5 apart.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 2e-6f * (1 + std::fabs(c.expected))) << c.what;
}

TEST(MathUtilsAngles, RotationAndBezierPoints) {
  engine::Vector2 turned = MathUtils::Rotate({1, 0}, kPi / 2);  // counter-clockwise
  EXPECT_NEAR(turned.x, 0, 1e-6f);
  EXPECT_NEAR(turned.y, 1, 1e-6f);
  float x = 0, y = 0;
  // This overload takes the point as two numbers and writes the result through the last two
  // arguments.
  MathUtils::Rotate(0, 2, kPi / 2, x, y);
  EXPECT_NEAR(x, -2, 1e-6f);
  EXPECT_NEAR(y, 0, 1e-6f);

  // At t = 0.5 the quadratic weights are 0.25, 0.5 and 0.25, so x = 0.5 * 1 + 0.25 * 2 = 1 and y =
  // 0.5 * 2 = 1. These values are exact in binary, so no tolerance is needed.
  EXPECT_EQ(MathUtils::Bezier(engine::Vector2{0, 0}, {1, 2}, {2, 0}, 0.5f), (engine::Vector2{1, 1}));
  EXPECT_EQ(MathUtils::Bezier(engine::Vector3{0, 0, 0}, {1, 2, 4}, {2, 0, 0}, 0.5f),
            (engine::Vector3{1, 1, 2}));
  // At t = 0 the curve must give back its start point unchanged.
  EXPECT_EQ(MathUtils::Bezier(engine::Vector2{3, 4}, {1, 2}, {2, 0}, 0), (engine::Vector2{3, 4}));
}

TEST(MathUtilsRandom, BoundsHoldForEveryDraw) {
  std::set<std::int32_t> ints;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_FALSE(MathUtils::RandomBool(0));
    EXPECT_TRUE(MathUtils::RandomBool(1));
    // An empty range is not an error: the result is 0.
    EXPECT_EQ(MathUtils::Random(0), 0);
    std::int32_t r = MathUtils::Random(1, 3);
    ints.insert(r);
    float f = MathUtils::Random(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LT(f, 3.0f);
    double d = MathUtils::NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    std::int32_t below = MathUtils::Random(10);
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 10);
  }
  // Seeing both 1 and 2 but never 3 shows that the integer form leaves out its upper end and still
  // reaches the last value below it.
  EXPECT_EQ(ints, (std::set<std::int32_t>{1, 2}));
}

TEST(MathUtilsRandom, ADrawJustBelowOneStaysBelowTheUpperEnd) {
  // As a float, 1 - 2^-53 rounds to 1.0f; the single-precision forms must still stay below max.
  SourceGuard almostOne(1.0 - 0x1.0p-53);
  // The span is 2, so the scaled draw is just under 2, truncates to 1 and gives 1 + 1 = 2.
  // Rounding the draw to float first would give 3, which is outside the range.
  EXPECT_EQ(MathUtils::Random(1, 3), 2);
  EXPECT_LT(MathUtils::Random(5.0f), 5.0f);
  EXPECT_EQ(MathUtils::Random(7), 6);
  // The draw equals the probability here, so false shows that the comparison is strict.
  EXPECT_FALSE(MathUtils::RandomBool(1.0 - 0x1.0p-53));
}

TEST(MathUtilsRandom, RangesBeyondThirtyTwoBitsSaturateInsteadOfWrapping) {
  SourceGuard almostOne(1.0 - 0x1.0p-53);
  // The span is 2^32 - 1; taken in 32-bit arithmetic it would wrap to -1.
  std::int32_t wide = MathUtils::Random(kIntMin, kIntMax);  // the span does not fit 32 bits
  EXPECT_GT(wide, 2000000000);
  // From here the second guard's constant is the active one, and a draw of 0 must give the lower
  // end exactly.
  SourceGuard zero(0.0);
  EXPECT_EQ(MathUtils::Random(kIntMin, kIntMax), kIntMin);
  EXPECT_EQ(MathUtils::Random(kIntMax), 0);
}

TEST(FloatRangeTest, EndsBracketsAndWidening) {
  FloatRange single;
  single.AddValue(2.5f);
  EXPECT_EQ(single.Min, 2.5f);
  EXPECT_EQ(single.Max, 2.5f);
  // The integer ends truncate toward zero and then step outward by one: 2.5 becomes 2, giving 1
  // and 3, and -2.5 becomes -2, giving -3 and -1. Rounding down first would give -4 for the
  // negative minimum.
  EXPECT_EQ(single.IMin(), 1);
  EXPECT_EQ(single.IMax(), 3);
  FloatRange negative;
  negative.AddValue(-2.5f);
  EXPECT_EQ(negative.IMin(), -3);
  EXPECT_EQ(negative.IMax(), -1);

  // Unlike an ordinary +, this operator modifies its left operand and returns a reference to it,
  // so the sum must not be used as if it left both inputs alone.
  FloatRange& widened = single + negative;
  EXPECT_EQ(&widened, &single);  // r1 itself, changed in place
  EXPECT_EQ(single.Min, -2.5f);
  EXPECT_EQ(single.Max, 2.5f);

  FloatRange empty;  // its ends are beyond the 32-bit range
  // The ends saturate and come out inverted, with the minimum above the maximum.
  EXPECT_EQ(empty.IMin(), kIntMax);
  EXPECT_EQ(empty.IMax(), kIntMin);
}

TEST(RoadTriangleTest, PointTestWhateverTheWinding) {
  // Both entries cover the same ground triangle, x and z from 0 with x + z at most 1, but list the
  // corners in opposite directions.
  const RoadTriangle triangles[] = {RoadTriangle({0, 5, 0}, {1, 5, 0}, {0, 5, 1}),
                                    RoadTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})};
  for (const RoadTriangle& t : triangles) {
    EXPECT_EQ(t._p1.y, 0);  // heights dropped
    EXPECT_TRUE(t.IsInTriangle(0.2f, 0.2f));
    EXPECT_TRUE(t.IsInTriangle(0, 0));     // a corner
    EXPECT_TRUE(t.IsInTriangle(0.5f, 0));  // an edge
    EXPECT_FALSE(t.IsInTriangle(0.8f, 0.8f));
    EXPECT_FALSE(t.IsInTriangle(-0.1f, 0.5f));
    EXPECT_EQ(t.XRange.Min, 0);
    EXPECT_EQ(t.XRange.Max, 1);
  }
  // On the line through the second and third corners, beyond the triangle: reported inside.
  EXPECT_TRUE(triangles[0].IsInTriangle(2, -1));
}

TEST(PerlinNoiseTest, ValuesOfTheShaderFormulationAndTheMappings) {
  // Reference values computed independently in double precision from the published formulation.
  struct Case {
    float x, y;
    double noise;
  };
  const Case cases[] = {{0, 0, 0.0},
                        {0.5f, 0.25f, -0.21835526512829567},
                        {1.7f, -3.2f, -0.5672991711138015},
                        {10.3f, 4.9f, 0.0265289042678932},
                        {-7.25f, 12.5f, -0.44234009551051184},
                        {123.4f, -56.7f, 0.573990163808504}};
  // The tolerance leaves room for single-precision error against the double-precision references.
  for (const Case& c : cases) EXPECT_NEAR(PerlinNoise::Noise(c.x, c.y), c.noise, 2e-4) << c.x << "," << c.y;

  for (float x = -50; x < 50; x += 3.7f)
    for (float y = -50; y < 50; y += 2.9f) {
      float n = PerlinNoise::Noise(x, y);
      // The raw noise is allowed to pass 1 slightly, which is why the mapping to 0..1 below needs
      // its clamp: 1.01 would map to 1.005.
      EXPECT_LE(std::fabs(n), 1.01f);
      float g = PerlinNoise::Get(x, y);
      EXPECT_TRUE(g >= 0 && g <= 1);
      EXPECT_FLOAT_EQ(g, std::clamp(n * 0.5f + 0.5f, 0.0f, 1.0f));
      float colour = PerlinNoise::GetColorIndex(x * 100, y * 100);
      EXPECT_TRUE(colour >= 0.7f && colour <= 2.98f);
    }
}

}  // namespace
