#pragma once
// What march paths read of the world map: ground heights and the cells' terrain type and auto-tile
// shape. By default these are the current world map's; tests set hand-made ground. Path data is
// built on worker threads too, so the ground must not be replaced while march tasks run, and its
// functions must be safe to call from several threads at once (the map's reads are).
#include <cstdint>
#include <functional>

namespace MarchSimulator {

struct PathGround {
  static constexpr std::int32_t kSlope = 3;  // the terrain type whose cells get their own points

  std::function<float(float x, float z)> calY;
  std::function<std::int32_t(std::int32_t x, std::int32_t z)> terrainType;
  std::function<std::uint32_t(std::int32_t x, std::int32_t z)> autoData;

  // The ground in use.
  static const PathGround& Current();
  // Replaces the ground (tests); an empty function keeps the current map's.
  static void Set(PathGround ground);
  // Back to the current world map.
  static void Reset();
  // The current world map's reads.
  static PathGround WorldMap();
};

}  // namespace MarchSimulator
