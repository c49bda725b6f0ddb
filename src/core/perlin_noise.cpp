/*
 * Computes simplex noise without any stored state, so equal coordinates give equal values. Noise
 * finds the triangle around the point, hashes its three corners into gradients and sums their
 * fading contributions; Get and GetColorIndex rescale that sum.
 */
#include "core/perlin_noise.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Rounding down keeps negative cells in range: -1 becomes 288.
float Mod289(float x) { return x - std::floor(x * (1.0f / 289.0f)) * 289.0f; }
float Dot2(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

Vector2 PerlinNoise::mod289(Vector2 v) { return {Mod289(v.x), Mod289(v.y)}; }
Vector3 PerlinNoise::mod289(Vector3 v) { return {Mod289(v.x), Mod289(v.y), Mod289(v.z)}; }
Vector3 PerlinNoise::permute(Vector3 v) { return mod289(Mul(Add(v * 34.0f, 1.0f), v)); }
Vector2 PerlinNoise::Floor(Vector2 v) { return {std::floor(v.x), std::floor(v.y)}; }
Vector3 PerlinNoise::Floor(Vector3 v) { return {std::floor(v.x), std::floor(v.y), std::floor(v.z)}; }
Vector3 PerlinNoise::Frac(Vector3 v) { return v - Floor(v); }
Vector3 PerlinNoise::Max(Vector3 v, float floor) {
  return {std::max(v.x, floor), std::max(v.y, floor), std::max(v.z, floor)};
}
Vector3 PerlinNoise::ABS(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 PerlinNoise::Add(Vector3 v, float s) { return {v.x + s, v.y + s, v.z + s}; }
Vector4 PerlinNoise::Add(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector3 PerlinNoise::Mul(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

float PerlinNoise::Noise(float x, float y) {
  constexpr float Cx = 0.211324865405187f;   // (3 - sqrt(3)) / 6
  constexpr float Cy = 0.366025403784439f;   // (sqrt(3) - 1) / 2
  constexpr float Cz = -0.577350269189626f;  // -1 + 2 * Cx
  constexpr float Cw = 0.024390243902439f;   // 1 / 41
  const Vector2 v{x, y};

  // First corner and the offsets to the other two.
  Vector2 i = Floor(v + ToV2(ToV2Dot(v, Cy)));
  // Needs i before it is reduced mod 289, since the reduced cell serves only for hashing. For (1,
  // 0), i is (1, 0) and x0 is (0.211, 0.211).
  const Vector2 x0 = v - i + ToV2(ToV2Dot(i, Cx));
  const Vector2 i1 = x0.x > x0.y ? Vector2{1, 0} : Vector2{0, 1};
  Vector4 x12 = Add(Vector4{x0.x, x0.y, x0.x, x0.y}, Vector4{Cx, Cx, Cz, Cz});
  x12.x -= i1.x;
  x12.y -= i1.y;

  // Permutations.
  i = mod289(i);
  // Inputs to permute reach about 577, and (34 * 577 + 1) * 577 = 11320163 is below 2^24, up to
  // which a float holds whole numbers exactly.
  const Vector3 p = permute(permute(Vector3{i.y, i.y + i1.y, i.y + 1}) + Vector3{i.x, i.x + i1.x, i.x + 1});

  // A corner whose squared distance is 0.5 or more gets weight 0, so it drops out smoothly once
  // the weight is raised to the fourth power.
  Vector3 m = Max(Add(-Vector3{Dot2(x0, x0), Dot2(XY(x12), XY(x12)), Dot2(ZW(x12), ZW(x12))}, 0.5f), 0);
  m = Mul(m, m);
  m = Mul(m, m);

  // Gradients: 41 points on a line mapped onto a diamond, then normalised.
  const Vector3 gx = Add(Frac(p * Cw) * 2.0f, -1.0f);
  const Vector3 h = Add(ABS(gx), -0.5f);
  const Vector3 ox = Floor(Add(gx, 0.5f));
  const Vector3 a0 = gx - ox;
  // Scaling the weight instead of the gradient gives the same product, and a straight line in the
  // squared length stands in for 1 / sqrt.
  m = Mul(m, Add((Mul(a0, a0) + Mul(h, h)) * -0.85373472095314f, 1.79284291400159f));

  // Contributions of the three corners.
  const Vector2 a0yz = YZ(a0), hyz = YZ(h), x12xz = XZ(x12), x12yw = YW(x12);
  const Vector3 g{a0.x * x0.x + h.x * x0.y, a0yz.x * x12xz.x + hyz.x * x12yw.x,
                  a0yz.y * x12xz.y + hyz.y * x12yw.y};
  return 130.0f * Vector3::Dot(m, g);
}

float PerlinNoise::Get(float x, float y) { return std::clamp(Noise(x, y) * 0.5f + 0.5f, 0.0f, 1.0f); }

float PerlinNoise::GetColorIndex(float x, float z) {
  // Noise of -1, 0 and 1 gives 0.7, 1.5 and 2.98, so both ends are cut.
  return std::clamp((Noise(x * ColorNoiseScale, z * ColorNoiseScale) + 1) * 1.5f, 0.7f, 2.98f);
}
