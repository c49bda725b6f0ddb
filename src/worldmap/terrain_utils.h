#pragma once
// The static toolbox of the world map: map size, height and noise constants, the ground height
// under a world point, the Perlin ground alpha that splits the ground into two blended layers,
// the texture offset rule, cell index conversions, transform and grid helpers and the terrain's
// random numbers. Reads cells of the current map (TerrainMapData). Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>

#include "platform/core/math.h"

namespace engine {
class Mesh;
class Transform;
class UIGrid;
}  // namespace engine

class TerrainUtils {
 public:
  static inline std::uint32_t AutoMaxData = 15;
  static inline std::array<std::uint32_t, 4> AutoDataArray = {1, 2, 8, 4};
  static inline std::array<engine::Vector2, 4> DefaultUVs = {engine::Vector2{0, 0}, engine::Vector2{0, 1},
                                                             engine::Vector2{1, 0}, engine::Vector2{1, 1}};
  static inline float ColorNoiseScale = 0.025f;
  static inline float NoiseScale2 = 0.25f;
  static inline float UvScale = 0.2f;
  static inline float Fading = 0.275f;
  static inline std::int32_t ControlScale = 5;
  static inline std::int32_t MapRowSize = 1200;
  static inline std::int32_t MapColSize = 1200;
  static inline float RecycleCapacityFactor = 1.0f;
  static inline std::int32_t RecycleFrequency = 2;
  static inline float HighLowOffset = 0.62f;
  static inline std::array<std::uint32_t, 4> slopeHighAutoDatas = {3, 10, 12, 5};
  static inline std::array<std::uint32_t, 4> slopeIndexArray = {0, 0, 0, 0};
  static inline float PerlinOffsetX = 0;
  static inline float PerlinOffsetZ = 0;
  static inline float HightSlopeHeight = 0.62f;
  static inline float LowSlopeHeight = 0.2175f;

  // Ground height at world point (x, z) of the current map; 0 outside the map's range.
  static float CalY(float x, float z);
  static float GetSlopeHeight(bool isHighSlope, bool isUp, float rate);
  static bool IsGridInAllRange(float gridX, float gridZ, std::int32_t offset);
  static std::int32_t GridXZToIndex(std::int32_t gridX, std::int32_t gridZ) {
    return gridX + gridZ * MapColSize;
  }
  static engine::Vector3 GridToWorldPosition(float gridX, float gridZ, float y) {
    return {gridX + 0.5f, y, gridZ + 0.5f};
  }
  // Texture offsets in whole steps of ControlScale.
  static void GetUVOffset(float x, float z, std::int32_t& uOffset, std::int32_t& vOffset);

  static float GetGroundPerlinData(float x, float z);
  // 0 where the first ground layer shows alone, down to -1 where the second does.
  static float GetGroundAlpha(float x, float z);
  static std::int32_t GetGroundIndex(float x, float z) { return GetGroundAlpha(x, z) < 0 ? 1 : 0; }
  static engine::Color GetGroundColor(float x, float z);
  // Sets (never clears) the flags of the layers a cell with that alpha is drawn in.
  static void ValidGroundIndex(float alpha, bool& valid0, bool& valid1);
  static void ValidGroundIndex(float x, float z, bool& valid0, bool& valid1) {
    ValidGroundIndex(GetGroundAlpha(x, z), valid0, valid1);
  }

  static std::int32_t GetSlopeRotation(std::uint32_t dir) { return -90 * static_cast<std::int32_t>(dir); }
  // Throws std::out_of_range for dir > 3.
  static std::uint32_t GetSlopeHighAutoData(std::uint32_t dir);
  // Fills and returns the shared scratch array (valid until the next call).
  static std::array<std::uint32_t, 4>& GetSlopeIndexByDir(std::uint32_t dir);

  // A new dynamic mesh of one flat quad of side `scale` centred on the origin, facing up; no UVs.
  static std::shared_ptr<engine::Mesh> CreateSquareMesh(float scale);
  static void AddToParent(engine::Transform* t, engine::Transform* parent);
  static void RemoveGridChildren(engine::UIGrid* grid);

  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }
  template <class T>
  static void Swap(T* array, std::int32_t i, std::int32_t j) {
    std::swap(array[i], array[j]);
  }

  static bool RandomBool(float rate);
  static bool RandomBool() { return RandomBool(0.5f); }
  static float Random(float max);
  static float Random(float min, float max);
  static std::int32_t Random(std::int32_t min, std::int32_t max);
  static std::int32_t Random(std::int32_t max);
  // Restarts the shared generator from a seed (tests).
  static void SeedRandom(std::uint64_t seed);

 private:
  static double Uniform();
};
