#pragma once
// Places a baked Detour tile in the world: every vertex (polygon and detail) turned by a yaw and
// moved by an offset, the bounds and the bounding-volume tree rebuilt for the new placement, the
// tile's location set, and links across tile borders cut (a placed tile stands alone). Checks
// every index of the tile on the way, so a damaged tile is refused instead of read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine::nav {

struct TilePlacement {
  Vector3 position;
  float yawDegrees = 0;  // a positive yaw turns +z toward +x
  int tileX = 0, tileY = 0, layer = 0;
};

// The placed tile in memory from dtAlloc (ready for dtNavMesh::addTile with DT_TILE_FREE_DATA),
// or null with the reason in `error`.
unsigned char* PlaceTile(const std::vector<std::uint8_t>& tile, const TilePlacement& placement, int* outSize,
                         std::string* error);

}  // namespace engine::nav
