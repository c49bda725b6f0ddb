#pragma once
// Point-in-rectangle tests that say what happens on the edges.
#include "platform/core/math.h"

namespace TorvikHot {

struct RectExtension {
  // A point on an edge is inside.
  static bool ContainsIncludeEdge(const engine::Rect& r, engine::Vector2 p) {
    return r.xMin() <= p.x && p.x <= r.xMax() && r.yMin() <= p.y && p.y <= r.yMax();
  }
  // A point on an edge is outside.
  static bool ContainsExcludeEdge(const engine::Rect& r, engine::Vector2 p) {
    return r.xMin() < p.x && p.x < r.xMax() && r.yMin() < p.y && p.y < r.yMax();
  }
};

}  // namespace TorvikHot
