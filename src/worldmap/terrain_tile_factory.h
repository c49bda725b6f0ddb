#pragma once
// What a cell tile and the pools ask of the terrain manager: the pieces a tile is built from when
// no pooled piece fits, and the parent of new decorations. TerrainManager implements it; tests and
// benchmarks put a stub component in its place. The pools keep the manager as a handle on its
// component, so a manager that is gone reads as missing.
#include <cstdint>

#include "platform/scene/game_object.h"
#include "worldmap/terrain_theme.h"

class TerrainTileFactory {
 public:
  // showData != 0: a copy of the theme's cliff-edge variant [showData][sideIndex]; 0: a full-grid
  // quad with the theme's ground material and the cell's UVs.
  virtual engine::GameObject* CreateHighLowGridMesh(std::uint32_t showData, const TerrainTheme& theme,
                                                    std::int32_t gridX, std::int32_t gridZ,
                                                    std::uint32_t sideIndex) = 0;
  // A copy of the theme's slope mesh of that code (codes 3 and 12 may take their second variant).
  virtual engine::GameObject* CreateSlopeGrid(std::uint32_t autoData, const TerrainTheme& theme) = 0;
  // A full-grid quad with the current stage's water material.
  virtual engine::GameObject* CreateWaterGrid() = 0;
  // The water effects of stages 0-1 and 2 under the water quad, or null (by chance or code).
  virtual engine::GameObject* CreateWaterEffect_Center(engine::Transform* parent, std::uint32_t showData) = 0;
  virtual engine::GameObject* CreateWaterEffect_Wave(engine::Transform* parent, std::uint32_t showData) = 0;
  // The parent of new decoration objects (null: the scene root).
  virtual engine::GameObject* DecoRoot() = 0;

 protected:
  ~TerrainTileFactory() = default;
};
