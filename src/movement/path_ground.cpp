/*
 * Holds the one set of ground functions that the whole process shares. Current() returns a
 * reference to it, so Set and Reset also change what earlier callers read through theirs.
 */
#include "movement/path_ground.h"

#include <utility>

#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace MarchSimulator {

namespace {

PathGround& Installed() {
  // Built on the first call, once even if several threads arrive together.
  static PathGround ground = PathGround::WorldMap();
  return ground;
}

}  // namespace

PathGround PathGround::WorldMap() {
  PathGround g;
  // Without a current map, or for a cell outside it, these throw.
  g.calY = [](float x, float z) { return TerrainUtils::CalY(x, z); };
  g.terrainType = [](std::int32_t x, std::int32_t z) {
    return static_cast<std::int32_t>(TerrainMapData::GetTerrainType(x, z));
  };
  g.autoData = [](std::int32_t x, std::int32_t z) { return TerrainMapData::GetAutoData(x, z); };
  return g;
}

const PathGround& PathGround::Current() { return Installed(); }

void PathGround::Set(PathGround ground) {
  // Gaps are filled from the world map, not from the ground installed before: setting calY alone
  // drops an earlier custom terrainType.
  PathGround map = WorldMap();
  if (!ground.calY) ground.calY = std::move(map.calY);
  if (!ground.terrainType) ground.terrainType = std::move(map.terrainType);
  if (!ground.autoData) ground.autoData = std::move(map.autoData);
  Installed() = std::move(ground);
}

void PathGround::Reset() { Installed() = WorldMap(); }

}  // namespace MarchSimulator
