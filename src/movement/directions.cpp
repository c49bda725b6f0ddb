#include "movement/directions.h"

#include <algorithm>

namespace MarchSimulator {

Directions::DirAndBlocks Directions::GetDirAndBlocks(std::int32_t dx, std::int32_t dz) {
  // The sign test is on the product, as 64 bits so that far steps cannot overflow it.
  const std::int64_t p = static_cast<std::int64_t>(dx) * dz;
  std::int32_t dir;
  if (p > 0) dir = dx > 0 ? NE : SW;
  else if (p < 0) dir = dx > 0 ? SE : NW;
  else if (dz != 0) dir = dz > 0 ? N : S;
  else if (dx > 0) dir = E;
  else if (dx < 0) dir = W;
  else return {-1, 0};
  return {dir, std::max(dx * XStep(dir), dz * ZStep(dir))};
}

bool Directions::IsDirect(std::int32_t dx, std::int32_t dz) {
  const std::int64_t x = dx, z = dz;
  return x * z != 0 && x * x != z * z;
}

bool Directions::IsTurningLeft(std::int32_t from, std::int32_t to) {
  const std::int32_t d = to - from;
  return d > 0 ? d > DIR_H_ROUND : d > -DIR_H_ROUND;
}

}  // namespace MarchSimulator
