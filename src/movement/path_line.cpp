#include "movement/path_line.h"

#include <algorithm>
#include <limits>

#include "movement/path_ground.h"

namespace MarchSimulator {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

PathLine::PathLine(float fromX, float fromZ, float toX, float toZ, std::int32_t startIndex,
                   std::int32_t endIndex)
    : StartIndex(startIndex), EndIndex(endIndex), FromX(fromX), FromZ(fromZ), ToX(toX), ToZ(toZ) {
  const PathGround& ground = PathGround::Current();
  FromY = ground.calY(fromX, fromZ);
  ToY = ground.calY(toX, toZ);
  CalDifferentY();
}

void PathLine::CalDifferentY() {
  const float dy = FromY - ToY;
  DifferentY = dy * dy > _MIN_Y_DELTA;
}

bool PathLine::IsInScreen(const ViewWindow& view) const {
  const float cax = view.ScreenX - FromX, caz = view.ScreenZ - FromZ;
  const float dx = ToX - FromX, dz = ToZ - FromZ;
  const float r2 = view.MaxDistance;
  const float ca2 = cax * cax + caz * caz;
  if (ca2 < r2) return true;
  const float caDotD = cax * dx + caz * dz;
  if (caDotD <= 0) return false;
  const float cbx = view.ScreenX - ToX, cbz = view.ScreenZ - ToZ;
  if (cbx * cbx + cbz * cbz < r2) return true;
  if (cbx * -dx + cbz * -dz <= 0) return false;
  const float d2 = dx * dx + dz * dz;
  return ca2 * d2 - caDotD * caDotD <= r2 * d2;
}

void PathLine::SetFrom(float x, float y, float z) {
  FromX = x;
  FromY = y;
  FromZ = z;
}

void PathLine::SetTo(float x, float y, float z) {
  ToX = x;
  ToY = y;
  ToZ = z;
}

void PathLine::AddOffset(std::int32_t offset) {
  StartIndex += offset;
  EndIndex += offset;
}

PathLineDirect::PathLineDirect(float fromX, float fromZ, float toX, float toZ, std::int32_t startIndex,
                               std::int32_t endIndex)
    : PathLine(fromX, fromZ, toX, toZ, startIndex, endIndex) {
  CalABC();
}

void PathLineDirect::MoveFrom(Vector3 p) {
  SetFrom(p.x, p.y, p.z);
  CalDifferentY();
  CalABC();
}

void PathLineDirect::MoveTo(Vector3 p) {
  SetTo(p.x, p.y, p.z);
  CalDifferentY();
  CalABC();
}

void PathLineDirect::CalABC() {
  KX = BX = KZ = BZ = kNaN;
  if (FromZ != ToZ) {
    if (FromX == ToX) {
      KZ = 0;
      BZ = FromX;
    } else {
      KZ = (FromX - ToX) / (FromZ - ToZ);
      BZ = (FromZ * ToX - ToZ * FromX) / (FromZ - ToZ);
      KX = 1 / KZ;
      BX = -BZ * KX;
    }
  } else {
    KX = 0;
    BX = FromZ;
  }
}

bool PathLineDirect::GetCrossPos(float minX, float minZ, float size, Vector3 result[2]) const {
  if (!(size >= 0)) return false;
  const float maxX = minX + size, maxZ = minZ + size;
  // Most lines of a big map are far from the view: a segment whose box misses the square misses it.
  if (std::max(FromX, ToX) < minX || std::min(FromX, ToX) > maxX || std::max(FromZ, ToZ) < minZ ||
      std::min(FromZ, ToZ) > maxZ)
    return false;
  result[0].y = result[1].y = FromY;
  if (KX != 0) {  // NaN counts as not 0: lines along z come here
    // The band of z in which the line is inside the square's x range, within the square's z range.
    float tMinZ = minZ, tMaxZ = maxZ;
    if (KZ != 0) {
      const float zAtMinX = KX * minX + BX, zAtMaxX = KX * maxX + BX;
      const float low = std::min(zAtMinX, zAtMaxX), high = std::max(zAtMinX, zAtMaxX);
      if (maxZ < low || high < minZ) return false;
      tMinZ = std::max(minZ, low);
      tMaxZ = std::min(maxZ, high);
    } else if (minX > BZ || maxX < BZ) {
      return false;
    }
    if (tMaxZ < std::min(FromZ, ToZ) || std::max(FromZ, ToZ) < tMinZ) return false;
    // Each end is the segment's own end, or where it leaves the band.
    result[0].z = std::clamp(FromZ, tMinZ, tMaxZ);
    result[1].z = std::clamp(ToZ, tMinZ, tMaxZ);
    const float fac = (ToY - FromY) / (ToZ - FromZ);
    for (int i = 0; i < 2; ++i) {
      if (DifferentY) result[i].y += fac * (result[i].z - FromZ);
      result[i].x = KZ * result[i].z + BZ;
    }
  } else {
    if (minZ > BX || maxZ < BX) return false;
    if (minX > std::max(FromX, ToX) || maxX < std::min(FromX, ToX)) return false;
    result[0].x = std::clamp(FromX, minX, maxX);
    result[1].x = std::clamp(ToX, minX, maxX);
    // Ends that meet in x and z have no slope to follow (a split at the start of a line, at
    // another height, would otherwise make the heights NaN).
    const float fac = ToX == FromX ? 0.0f : (ToY - FromY) / (ToX - FromX);
    for (int i = 0; i < 2; ++i) {
      if (DifferentY) result[i].y += fac * (result[i].x - FromX);
      result[i].z = BX;
    }
  }
  return true;
}

}  // namespace MarchSimulator
