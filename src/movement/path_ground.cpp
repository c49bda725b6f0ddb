#include "movement/path_ground.h"

#include <stdexcept>
#include <utility>

namespace MarchSimulator {

namespace {

PathGround& Installed() {
  static PathGround ground = PathGround::WorldMap();
  return ground;
}

}  // namespace

PathGround PathGround::WorldMap() {
  PathGround g;
  g.calY = [](float, float) -> float { throw std::runtime_error("no world map is current"); };
  g.terrainType = [](std::int32_t, std::int32_t) -> std::int32_t {
    throw std::runtime_error("no world map is current");
  };
  g.autoData = [](std::int32_t, std::int32_t) -> std::uint32_t {
    throw std::runtime_error("no world map is current");
  };
  return g;
}

const PathGround& PathGround::Current() { return Installed(); }

void PathGround::Set(PathGround ground) {
  PathGround map = WorldMap();
  if (!ground.calY) ground.calY = std::move(map.calY);
  if (!ground.terrainType) ground.terrainType = std::move(map.terrainType);
  if (!ground.autoData) ground.autoData = std::move(map.autoData);
  Installed() = std::move(ground);
}

void PathGround::Reset() { Installed() = WorldMap(); }

}  // namespace MarchSimulator
