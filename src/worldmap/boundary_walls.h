#pragma once
// The geometry of territory border walls: each closed polygon becomes a band of quads, two
// vertices (top, bottom) per point, moved a little inside the polygon. Shared by the map's border
// walls and the minimap's.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace TorvikHot {

class BoundaryWalls {
 public:
  static constexpr float Offset = 0.14f;
  static constexpr float kPositiveStretch = 1.1f;  // positive offset components are 10 % longer
  static constexpr float kInnerFactor = 1.8f;      // the inner wall sits 1.8 offsets inside

  struct Lists {
    std::vector<engine::Vector3> vertices;    // outer wall
    std::vector<engine::Vector3> inVertices;  // inner wall, parallel to vertices (unused without one)
    std::vector<std::int32_t> triangles;      // shared by both walls
    std::int32_t triangleIndex = 0;           // first vertex of the next polygon
    void Clear() {
      vertices.clear();
      inVertices.clear();
      triangles.clear();
      triangleIndex = 0;
    }
  };

  // Rotates the polygon to begin at its point of greatest x (then greatest z, then the first of
  // equal points), keeping its orientation. Throws for a polygon without points.
  static void SortPoints(std::vector<engine::Vector2>& points);
  // The inner offset of point i (x in .x, z in .y).
  static engine::Vector2 GetInnerPoint(const std::vector<engine::Vector2>& points, std::size_t i);
  // Appends one polygon's walls at heights top and bottom: with `inner` the outer wall is moved by
  // the offset and an inner wall is built too; without it the wall stands on the points.
  static void Proccess(const std::vector<engine::Vector2>& points, float top, float bottom, bool inner,
                       bool offsetOuter, Lists& lists);
  // The triangles as a mesh takes them: an empty list becomes one empty triangle.
  static std::vector<std::int32_t> MeshTriangles(const std::vector<std::int32_t>& triangles);
};

}  // namespace TorvikHot
