/*
 * Builds small navigation meshes from flat quads. The floor and serpentine helpers only lay out
 * geometry; both pass it to BakeOrDie, which turns a failed bake into an exception, so their
 * callers always receive a mesh.
 */
#include "support/nav_fixture.h"

#include <stdexcept>
#include <string>

namespace testsupport {

engine::NavBuildSettings SmallAgent(int agentTypeId, float radius) {
  engine::NavBuildSettings s;
  s.agent.agentTypeId = agentTypeId;
  s.agent.radius = radius;
  s.agent.height = 1.0f;
  s.agent.climb = 0.4f;
  // Fine cells keep a thin agent measurable: a radius of 0.1 spans two cells of 0.05.
  s.cellSize = 0.05f;
  s.cellHeight = 0.05f;
  s.minRegionArea = 2;
  return s;
}

std::shared_ptr<const engine::NavMeshData> BakeOrDie(const engine::NavBuildSource& source,
                                                     const engine::NavBuildSettings& settings) {
  std::string error;
  auto data = engine::BakeNavMesh(source, settings, &error);
  // Throwing stops the test at the bake, with the baker's reason, rather than at a later null
  // mesh.
  if (!data) throw std::runtime_error("baking failed: " + error);
  return data;
}

std::shared_ptr<const engine::NavMeshData> BakeFloor(float x0, float z0, float x1, float z1, float y,
                                                     const engine::NavBuildSettings& settings) {
  engine::NavBuildSource src;
  src.AddQuad({x0, y, z0}, {x1, y, z1});
  return BakeOrDie(src, settings);
}

std::shared_ptr<const engine::NavMeshData> BakeSerpentine(int rows, float length,
                                                          const engine::NavBuildSettings& settings) {
  engine::NavBuildSource src;
  for (int k = 0; k < rows; ++k) {
    // Strips are one unit deep with a gap of one between them: k = 1 covers z from 2 to 3.
    float z = 2.0f * k;
    src.AddQuad({0, 0, z}, {length, 0, z + 1});
    // The last strip has no successor, so it gets no connector.
    if (k + 1 < rows) {
      // Even strips connect at the right end, odd ones at the left. With length 12, the connector
      // after strip 0 covers x 11 to 12 and z 1 to 2, the one after strip 1 covers x 0 to 1 and z
      // 3 to 4.
      float x = (k % 2 == 0) ? length - 1 : 0;
      src.AddQuad({x, 0, z + 1}, {x + 1, 0, z + 2});
    }
  }
  return BakeOrDie(src, settings);
}

}  // namespace testsupport
