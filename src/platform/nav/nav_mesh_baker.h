#pragma once
// Bakes navigation data with Recast from simple authored geometry: triangles, each with an area
// (0 = walkable, further areas as authored; a triangle steeper than the agent's slope is left
// out). The content builder bakes the navigation assets this way, and tests bake small meshes in
// process with the same call.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nav/nav_mesh_data.h"

namespace engine {

struct NavBuildSource {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle, counter-clockwise seen from above
  std::vector<int> areas;      // one per triangle (0 ... 30); empty: every triangle area 0
  // A flat quad (two triangles) of the given area, for authoring by rectangles.
  void AddQuad(Vector3 min, Vector3 max, int area = 0);
};

struct NavBuildSettings {
  NavAgentSettings agent;
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  int minRegionArea = 8;  // cells; smaller islands are dropped
};

// Authored geometry as JSON, the content builder's input:
//   {"agent": {"agentTypeId": 0, "radius": 0.3, "height": 1, "climb": 0.4, "maxSlope": 45},
//    "cellSize": 0.2, "cellHeight": 0.1, "quads": [[x0, y0, z0, x1, y1, z1, area], ...]}
// (area optional). False with the reason in `error` for text of another shape.
bool ParseNavGeometry(std::string_view json, NavBuildSource* source, NavBuildSettings* settings,
                      std::string* error = nullptr);

// None (with the reason in `error`) when the geometry is empty or yields no walkable polygon.
std::shared_ptr<const NavMeshData> BakeNavMesh(const NavBuildSource& source, const NavBuildSettings& settings,
                                               std::string* error = nullptr);

}  // namespace engine
