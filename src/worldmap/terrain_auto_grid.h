#pragma once
// The tile of one cell that is not flat ground: a pooled object that assembles the cell's pieces
// from its cell word in the current map (a raised plateau or sunken basin with its cliff-edge mesh,
// a slope mesh, the patches that cover part of the cell at another height, and for water cells a
// water quad with an occasional water effect). The terrain manager takes a tile from the pools
// with needRefresh set and builds it once (UpdateSelf) at the end of the pass; a kept tile is not
// touched again; a recycled one is built anew for whatever cell it serves next. Main thread only.
//
// Heights use TerrainUtils::HighLowOffset (0.62): a high tile stands at ground level with its patch
// 0.62 up (or, whole, at 0.62), a low tile at -0.62 with its ground patch back at ground level.
#include <cstdint>
#include <memory>
#include <string>

#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_pass_objects.h"
#include "worldmap/terrain_theme.h"

class TerrainCacheManager;
class TerrainPatch_Ground;
class TerrainPatch_HighLow;
class TerrainTileFactory;

class TerrainAutoGrid : public TerrainTileBase {
 public:
  std::string typeName() const override { return "TerrainAutoGrid"; }

  // Builds the tile for its cell. A cell whose theme or code has no loaded piece gets what can be
  // built and a log line instead of the missing piece.
  void UpdateSelf() override;
  // The water quad and effect of a low water cell.
  void UpdateWaterObject();
  void SetGridXZ(std::int32_t x, std::int32_t z) {
    gridX = x;
    gridZ = z;
  }
  // The manager component must implement TerrainTileFactory.
  void SetManager(engine::Component* terrainManager, TerrainCacheManager* pools);
  // The manager's factories, null once the manager is gone.
  TerrainTileFactory* factory() const;
  // The key of the edge-mesh pool.
  std::uint32_t SideAndShowData() const { return sideIndex | (showData << 4); }

  // gridX, gridZ and needRefresh come from TerrainTileBase.
  TerrainType terrainType = TerrainType::eLow;
  std::uint32_t autoData = 0;
  std::uint32_t showData = 0;
  std::uint32_t sideIndex = 0;
  std::uint32_t slopeDir = 0;
  bool isSlopeHigh = false;
  LowLandType lowType = LowLandType::eNone;
  std::uint32_t themeIndex = 0;
  std::shared_ptr<TerrainTheme> theme;
  float y = 0;
  engine::Ref<engine::GameObject> gridObject;
  engine::Ref<engine::GameObject> waterObject;
  engine::Ref<engine::GameObject> waterEffect;
  engine::Ref<TerrainPatch_HighLow> highPatch;
  engine::Ref<engine::GameObject> lowPatch;
  engine::Ref<TerrainPatch_Ground> groundPatch;
  engine::Ref<engine::Component> manager;
  engine::Ref<TerrainCacheManager> cacheManager;

 private:
  // The cliff-edge mesh, full-grid quad or slope mesh, under the tile at its origin; false when
  // there is none to copy.
  bool MainPiece();
  void HighLowBuild();
  void SlopeBuild();
  // The basin floor: a full-grid quad with the theme's ground material and the cell's UVs.
  void AddLowPatch();
  void AddHighPatch();
  void AddGroundPatch();
};
