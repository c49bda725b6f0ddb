#pragma once
// The build grid over a terrain view's window: one quad per visible cell that takes buildings
// (empty or decorated, inside the map, outside the kingdom and free by the view's module), at
// the cell's height, one texture repeat per cell. It fades in and out over 0.3 s in the grid
// green, up to alpha 0.6, and can stay shown for a set time before it fades out by itself.
#include <cstdint>
#include <unordered_map>

#include "worldmap/terrain_dynamic_mesh.h"

class TerrainGridMesh : public TerrainDynamicMesh {
 public:
  enum class Status { Hiding = 0, FadeIn = 1, FadeOut = 2, Showing = 3 };
  static constexpr float maxAlpha = 0.6f;
  static constexpr float FadingTime = 0.3f;

  Status status = Status::Hiding;
  float timeLeft = 0;
  float showingTime = 0;  // 0 or less: shown until FadeOut
  std::int32_t leftGrid = 0, topGrid = 0;
  std::unordered_map<std::int32_t, std::int32_t> verticesIndex;
  std::unordered_map<std::int32_t, bool> gridAvailableCache;
  bool isSelfActive = true;

  void FadeIn(float showingTime);
  void FadeOut();
  void SetColor(float alpha);
  void PrepareVertices() override;
  void MoveTo() override;
  std::int32_t Set(std::int32_t column, std::int32_t row, float height);
  // The side of the covered square: scale x window side, halves to even.
  std::int32_t CoveredSide() const;

 protected:
  void Update() override;
};
