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
  const float maxX = minX + size, maxZ = minZ + size;
  result[0].y = result[1].y = FromY;
  if (KX != 0) {  // NaN counts as not 0: lines along z come here
    float tMinZ = minZ, tMaxZ = maxZ;
    if (KZ != 0) {
      const float zAtMinX = KX * minX + BX, zAtMaxX = KX * maxX + BX;
      if (KX > 0) {
        if (maxZ < zAtMinX || zAtMaxX < minZ) return false;
        tMinZ = std::max(minZ, zAtMinX);
        tMaxZ = std::min(maxZ, zAtMaxX);
      } else {
        if (zAtMinX < minZ || maxZ < zAtMaxX) return false;
        tMinZ = std::max(minZ, zAtMaxX);
        tMaxZ = std::min(maxZ, zAtMinX);
      }
    } else if (minX > BZ || maxX < BZ) {
      return false;
    }
    const float fac = (ToY - FromY) / (ToZ - FromZ);
    if (ToZ > FromZ) {
      if (tMaxZ < FromZ || ToZ < tMinZ) return false;
      result[0].z = std::max(tMinZ, FromZ);
      result[1].z = std::min(tMaxZ, ToZ);
    } else {
      if (tMaxZ < ToZ || tMinZ > FromZ) return false;
      result[0].z = std::min(tMaxZ, FromZ);
      result[1].z = std::max(tMinZ, ToZ);
    }
    for (int i = 0; i < 2; ++i) {
      if (DifferentY) result[i].y += fac * (result[i].z - FromZ);
      result[i].x = KZ * result[i].z + BZ;
    }
  } else {
    if (minZ > BX || maxZ < BX) return false;
    // Ends that meet in x and z have no slope to follow (a split at the start of a line, at
    // another height, would otherwise make the heights NaN).
    const float fac = ToX == FromX ? 0.0f : (ToY - FromY) / (ToX - FromX);
    if (ToX > FromX) {
      if (minX > ToX || maxX < FromX) return false;
      result[0].x = std::max(minX, FromX);
      result[1].x = std::min(maxX, ToX);
    } else {
      if (minX > FromX || maxX < ToX) return false;
      result[0].x = std::min(maxX, FromX);
      result[1].x = std::max(minX, ToX);
    }
    for (int i = 0; i < 2; ++i) {
      if (DifferentY) result[i].y += fac * (result[i].x - FromX);
      result[i].z = BX;
    }
  }
  return true;
}

}  // namespace MarchSimulator
