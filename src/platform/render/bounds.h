#pragma once
// An axis-aligned box, centre and size.
#include "platform/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 size;
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  Vector3 extents() const { return size * 0.5f; }
  // The box from its two corners.
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
  // Grows the box to hold the other box too.
  void Encapsulate(const Bounds& other);
  // Grows the box to hold the point too.
  void Encapsulate(Vector3 point) { Encapsulate(Bounds{point, {}}); }
  bool Contains(Vector3 p) const;
  bool operator==(const Bounds& o) const { return center == o.center && size == o.size; }
};

}  // namespace engine
