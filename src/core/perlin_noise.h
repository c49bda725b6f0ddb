#pragma once
// 2D simplex noise in its widely published shader formulation (permutation polynomial mod 289,
// 41 gradients on a ring), roughly in [-1, 1], with two mappings. The element-wise vector
// operations of that formulation are public as well.
#include "platform/core/math.h"

class PerlinNoise {
 public:
  static constexpr float NoiseScale = 0.03f;
  static constexpr float ColorNoiseScale = 0.006f;
  static constexpr float TerrianFading = 0.1f;

  static float Noise(float x, float y);
  // Noise mapped to [0, 1] and clamped.
  static float Get(float x, float y);
  // (Noise at the colour scale + 1) * 1.5, clamped to [0.7, 2.98].
  static float GetColorIndex(float x, float z);

  // --- element-wise operations ---
  static engine::Vector2 mod289(engine::Vector2 v);
  static engine::Vector3 mod289(engine::Vector3 v);
  static engine::Vector3 permute(engine::Vector3 v);
  static engine::Vector2 Floor(engine::Vector2 v);
  static engine::Vector3 Floor(engine::Vector3 v);
  static engine::Vector3 Frac(engine::Vector3 v);
  static engine::Vector3 Max(engine::Vector3 v, float floor);
  static engine::Vector3 ABS(engine::Vector3 v);
  static engine::Vector3 Add(engine::Vector3 v, float s);
  static engine::Vector4 Add(engine::Vector4 a, engine::Vector4 b);
  static engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector2 ToV2(float s) { return {s, s}; }
  // dot(v, (s, s)).
  static float ToV2Dot(engine::Vector2 v, float s) { return v.x * s + v.y * s; }
  static engine::Vector2 XY(engine::Vector4 v) { return {v.x, v.y}; }
  static engine::Vector2 XZ(engine::Vector4 v) { return {v.x, v.z}; }
  static engine::Vector2 YZ(engine::Vector3 v) { return {v.y, v.z}; }
  static engine::Vector2 YW(engine::Vector4 v) { return {v.y, v.w}; }
  static engine::Vector2 ZW(engine::Vector4 v) { return {v.z, v.w}; }
};
