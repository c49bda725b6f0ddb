#pragma once
// Classic 2D gradient noise (Perlin's, with the improved fade curve and the fixed reference
// permutation), the engine's noise for ground layering. Values lie in about [0, 1] (0.5 at every
// integer lattice point); the same point always gives the same value.
namespace engine::Mathf {

float PerlinNoise(float x, float y);

}  // namespace engine::Mathf
