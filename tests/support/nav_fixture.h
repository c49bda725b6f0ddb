#pragma once
// Small navigation meshes baked in process, the way the content builder bakes them, for the
// navigation tests, the crowd tests and the benchmarks.
#include <memory>

#include "platform/nav/nav_mesh_baker.h"

namespace testsupport {

// Agent settings with a small radius, so that narrow test corridors stay walkable.
engine::NavBuildSettings SmallAgent(int agentTypeId = 0, float radius = 0.1f);

// A flat floor [x0, x1] x [z0, z1] at height y.
std::shared_ptr<const engine::NavMeshData> BakeFloor(float x0, float z0, float x1, float z1, float y = 0,
                                                     const engine::NavBuildSettings& settings = SmallAgent());

// `rows` strips of width 1 along x (0 ... length) at z = 2k, joined by short connectors alternately
// at the right and left ends: a single channel with two corners per turn.
std::shared_ptr<const engine::NavMeshData> BakeSerpentine(
    int rows, float length = 12, const engine::NavBuildSettings& settings = SmallAgent());

// Bakes or fails the test's expectations with the baker's reason.
std::shared_ptr<const engine::NavMeshData> BakeOrDie(const engine::NavBuildSource& source,
                                                     const engine::NavBuildSettings& settings);

}  // namespace testsupport
