// The geometry helpers of MapPathUtil; making drawers is in map_path_util_draw.cpp.
#include "movement/map_path_util.h"

#include <algorithm>

#include "movement/directions.h"
#include "movement/path_ground.h"

bool MapPathUtil::RunPathDrawersOnTask = false;

const std::vector<MapPathUtil::PathMatSetting>& MapPathUtil::_MAT_SETTINGS() {
  static const std::vector<PathMatSetting> settings = {PathMatSetting("patharrow.png", 1.0f)};
  return settings;
}

void MapPathUtil::CalY(engine::Vector3& point) {
  point.y = MarchSimulator::PathGround::Current().calY(point.x, point.z) + Y_SPACE;
}

void MapPathUtil::GetCrossPoint(float minX, float maxX, float minZ, float maxZ, std::int32_t direction,
                                float& x, float& z) {
  using MarchSimulator::Directions;
  // An invalid code leaves the point unchanged and never reaches the step tables, which have only
  // eight entries.
  if (direction < 0 || direction > Directions::NW || direction % Directions::DETAIL_LEVEL != 0) return;
  const std::int32_t sx = Directions::XStep(direction), sz = Directions::ZStep(direction);
  // Along an axis only one coordinate moves; the other keeps its value even if it lies outside the
  // rectangle.
  if (sx == 0) {
    z = sz > 0 ? maxZ : minZ;
    return;
  }
  if (sz == 0) {
    x = sx > 0 ? maxX : minX;
    return;
  }
  // A diagonal stops at the nearer border. In a rectangle from 0 to 10 on both axes, (7, 4) going
  // NE has 3 and 6 left, so it moves 3 to (10, 7).
  const float d = std::min(sx > 0 ? maxX - x : x - minX, sz > 0 ? maxZ - z : z - minZ);
  x += d * static_cast<float>(sx);
  z += d * static_cast<float>(sz);
}
