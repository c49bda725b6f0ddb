/*
 * Drops the heights of three corners, gathers their x and z extents, and tests a point by
 * comparing which way it sees each edge turn.
 */
#include "core/road_triangle.h"

#include <initializer_list>

namespace {
engine::Vector3 Flat(engine::Vector3 p) { return {p.x, 0, p.z}; }
}  // namespace

RoadTriangle::RoadTriangle(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3)
    : _p1(Flat(p1)), _p2(Flat(p2)), _p3(Flat(p3)) {
  for (const auto& p : {_p1, _p2, _p3}) {
    XRange.AddValue(p.x);
    ZRange.AddValue(p.z);
  }
}

bool RoadTriangle::IsInTriangle(float x, float z) const {
  using engine::Vector3;
  const Vector3 q{x, 0, z};
  const Vector3 d1 = q - _p1, d2 = q - _p2, d3 = q - _p3;
  const Vector3 c1 = Vector3::Cross(d1, d2), c2 = Vector3::Cross(d2, d3), c3 = Vector3::Cross(d3, d1);
  const float e1 = Vector3::Dot(c1, c2), e2 = Vector3::Dot(c2, c3), e3 = Vector3::Dot(c3, c1);
  // The third pair needs no test: all the crosses lie along y, so e1 * e2 * e3 cannot be negative.
  return e1 * e2 >= 0 && e2 * e3 >= 0;
}
