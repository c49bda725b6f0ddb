/*
 * Builds wall bands from closed polygons, appending to shared lists so that several polygons fit
 * in one mesh. A polygon goes through SortPoints, which also rejects an empty one, and then
 * Proccess, which asks GetInnerPoint for the shift of each point. triangleIndex carries the vertex
 * base from one polygon to the next.
 */
#include "worldmap/boundary_walls.h"

#include <algorithm>
#include <stdexcept>

namespace TorvikHot {

using engine::Vector2;
using engine::Vector3;

void BoundaryWalls::SortPoints(std::vector<Vector2>& points) {
  if (points.empty()) throw std::invalid_argument("a border polygon without points");
  if (points.size() == 1) return;
  std::size_t start = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector2 p = points[i], s = points[start];
    if (p.x > s.x || (p.x == s.x && p.y > s.y)) start = i;
  }
  std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(start), points.end());
}

// The neighbours' positions give the signs, and comparing c1 with c2 decides whether to flip them.
// In the square (1,1), (1,0), (0,0), (0,1), the first point has a = (1,0), b = (0,1): both signs
// start positive, c1 is false and c2 true, so the shift becomes (-0.14, -0.14), inward. Walked the
// other way round, the same corner is not flipped and moves outward, so the direction of the
// points matters.
Vector2 BoundaryWalls::GetInnerPoint(const std::vector<Vector2>& points, std::size_t i) {
  const std::size_t n = points.size();
  const Vector2 prev = points[i == 0 ? n - 1 : i - 1];
  const Vector2 cur = points[i];
  const Vector2 next = points[i + 1 == n ? 0 : i + 1];
  const Vector2 a = cur - prev, b = cur - next;
  float hx = a.x + b.x > 0 ? Offset : -Offset;
  float hz = a.y + b.y > 0 ? Offset : -Offset;
  const bool c1 = a.x == 0 ? b.x > 0 : b.y <= 0;
  const bool c2 = a.x == 0 ? a.y > 0 : a.x > 0;
  if (c1 != c2) {
    hx = -hx;
    hz = -hz;
  }
  if (hx > 0) hx *= kPositiveStretch;
  if (hz > 0) hz *= kPositiveStretch;
  return {hx, hz};
}

void BoundaryWalls::Proccess(const std::vector<Vector2>& points, float top, float bottom, bool inner,
                             bool offsetOuter, Lists& lists) {
  const std::int32_t s = lists.triangleIndex;
  const auto n = static_cast<std::int32_t>(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Vector2 p = points[k];
    // Without the offset no inner wall is built, whatever inner says.
    if (!offsetOuter) {
      lists.vertices.emplace_back(p.x, top, p.y);
      lists.vertices.emplace_back(p.x, bottom, p.y);
      continue;
    }
    const Vector2 o = GetInnerPoint(points, k);
    lists.vertices.emplace_back(p.x + o.x, top, p.y + o.y);
    lists.vertices.emplace_back(p.x + o.x, bottom, p.y + o.y);
    if (inner) {
      lists.inVertices.emplace_back(p.x + kInnerFactor * o.x, top, p.y + kInnerFactor * o.y);
      lists.inVertices.emplace_back(p.x + kInnerFactor * o.x, bottom, p.y + kInnerFactor * o.y);
    }
  }
  auto& t = lists.triangles;
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    const std::int32_t v = s + 2 * k;
    t.insert(t.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
  }
  // The last quad closes the ring by returning to vertices s and s + 1. Four points from s = 0
  // give 6, 7, 0 and 7, 1, 0, and the next polygon starts at 8. An empty polygon would give
  // indices before s.
  const std::int32_t last = s + 2 * (n - 1);
  t.insert(t.end(), {last, last + 1, s, last + 1, s + 1, s});
  lists.triangleIndex = s + 2 * n;
}

std::vector<std::int32_t> BoundaryWalls::MeshTriangles(const std::vector<std::int32_t>& triangles) {
  if (triangles.empty()) return {0, 0, 0};
  return triangles;
}

}  // namespace TorvikHot
