#pragma once
// The map size the whole tower-defence mini-game shares, terrain constants the level scripts read,
// and small operations offered to them. The level builder sets MapWidth and MapHeight; the
// scripts may write them too. One random generator of uniform doubles in [0, 1), seeded from the
// clock, serves the Random family. Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/math.h"

namespace engine {
class Mesh;
class Transform;
class UIGrid;
}  // namespace engine

class TDTerrainUtils {
 public:
  static constexpr std::uint32_t AutoMaxData = 15;
  static const std::array<std::uint32_t, 4> AutoDataArray;
  static const std::array<engine::Vector2, 4> DefaultUVs;
  static constexpr float ColorNoiseScale = 0.025f;
  static constexpr float NoiseScale2 = 0.25f;
  static constexpr float UvScale = 0.2f;
  static constexpr float Fading = 0.275f;
  static constexpr std::int32_t ControlScale = 5;
  static constexpr float HighLowOffset = 0.062f;
  static const std::array<std::uint32_t, 4> slopeHighAutoDatas;
  static constexpr float HightSlopeHeight = HighLowOffset;
  static constexpr float LowSlopeHeight = 0.029f;

  static std::int32_t MapWidth;
  static std::int32_t MapHeight;

  static bool IsGridInAllRange(float gridX, float gridZ, std::int32_t offset);
  static engine::Vector3 GridToWorldPosition(float gridX, float gridZ, float y) {
    return {gridX + 0.5f, y, gridZ + 0.5f};
  }
  static std::int32_t GetSlopeRotation(std::uint32_t dir) { return static_cast<std::int32_t>(dir) * -90; }
  // Throws std::out_of_range for dir 4 or more (a script error).
  static std::uint32_t GetSlopeHighAutoData(std::uint32_t dir);
  // The four directions from dir on, wrapping past 3; one shared array, refilled on every call.
  static std::array<std::uint32_t, 4>& GetSlopeIndexByDir(std::uint32_t dir);
  static std::shared_ptr<engine::Mesh> CreateSquareMesh();
  static std::int32_t XZToIndex(float x, float z);
  // Re-parents keeping the world placement, then local position 0 and (unless useDefaultScale)
  // local scale 1. Throws std::invalid_argument without a transform.
  static void AddToParent(engine::Transform* transform, engine::Transform* parent, bool useDefaultScale);
  // Throws std::invalid_argument without a grid.
  static void RemoveGridChildren(engine::UIGrid* grid);
  static void SetRoadMaterial(engine::Transform* transform);

  static bool RandomBool(float rate);
  static bool RandomBool() { return RandomBool(0.5f); }
  static float Random(float max);
  static float Random(float min, float max);
  static std::int32_t Random(std::int32_t min, std::int32_t max);
  static std::int32_t Random(std::int32_t max);
  static void SeedRandom(std::uint64_t seed);  // tests
};
