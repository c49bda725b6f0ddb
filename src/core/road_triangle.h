#pragma once
// A triangle in the ground plane (heights dropped) with a point test and the x and z ranges of
// its corners.
#include "core/float_range.h"
#include "platform/core/math.h"

class RoadTriangle {
 public:
  RoadTriangle(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3);

  // True inside, on an edge or a corner, and anywhere on the line through two corners (one of
  // the cross products is then zero). The ranges are not consulted.
  bool IsInTriangle(float x, float z) const;

  engine::Vector3 _p1, _p2, _p3;
  FloatRange XRange, ZRange;
};
