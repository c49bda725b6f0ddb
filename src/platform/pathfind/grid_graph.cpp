/*
 * Turns the authored grid fields into a cached snapshot and finds the node nearest to a world
 * point. One shared reference holds the active graph: OnEnable overwrites it and OnDisable clears
 * it. Snapshot builds its copy once and hands out the same pointer until SetWalkable or Rebuild
 * drops it, while holders of an older copy keep that one alive.
 */
#include "platform/pathfind/grid_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace engine::pathfind {
namespace {
Ref<GridGraph>& activeGraph() {
  static Ref<GridGraph> graph;
  return graph;
}
}  // namespace

ENGINE_REGISTER_TYPE(GridGraph, "GridGraph", engine::MonoBehaviour,
                     .Field("width", &GridGraph::width)
                         .Field("depth", &GridGraph::depth)
                         .Field("nodeSize", &GridGraph::nodeSize)
                         .Field("center", &GridGraph::center)
                         .Field("walkable", &GridGraph::walkable));

Vector3 GridSnapshot::NodePosition(int node) const {
  int x = node % cells.width, z = node / cells.width;
  return {origin.x + (x + 0.5f) * nodeSize, origin.y, origin.z + (z + 0.5f) * nodeSize};
}

int GridSnapshot::NearestWalkable(Vector3 point) const {
  const int w = cells.width, d = cells.depth;
  if (w <= 0 || d <= 0) return -1;
  // With origin.x 0, nodeSize 2 and w 5, a point at x 7.3 gives floor(3.65) = 3, and one at x 40
  // gives 20, clamped to 4.
  int cx = std::clamp(static_cast<int>(std::floor((point.x - origin.x) / nodeSize)), 0, w - 1);
  int cz = std::clamp(static_cast<int>(std::floor((point.z - origin.z) / nodeSize)), 0, d - 1);
  if (cells.Walkable(cx, cz)) return cx + cz * w;
  // Ring r holds the nodes at Chebyshev distance r; the best of the first ring with any walkable
  // node is kept, comparing true distances so the choice does not depend on the walk order.
  int best = -1;
  float bestSq = 0;
  // No cell is more than max(w, d) - 1 rings away, so this bound covers the grid from any centre.
  // Ring cells off the grid are rejected by Walkable.
  for (int r = 1; r < std::max(w, d); ++r) {
    for (int z = cz - r; z <= cz + r; ++z) {
      for (int x = cx - r; x <= cx + r; ++x) {
        if (std::max(std::abs(x - cx), std::abs(z - cz)) != r || !cells.Walkable(x, z)) continue;
        Vector3 p = NodePosition(x + z * w);
        float dx = p.x - point.x, dz = p.z - point.z;
        if (best < 0 || dx * dx + dz * dz < bestSq) {
          best = x + z * w;
          bestSq = dx * dx + dz * dz;
        }
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

GridGraph* GridGraph::active() { return activeGraph().get(); }

void GridGraph::OnEnable() { activeGraph() = this; }

void GridGraph::OnDisable() {
  // Disabling an older graph leaves a newer one active. When the active one goes, no earlier graph
  // is put back.
  if (activeGraph() == this) activeGraph() = nullptr;
}

std::shared_ptr<const GridSnapshot> GridGraph::Snapshot() {
  if (snapshot_) return snapshot_;
  auto snap = std::make_shared<GridSnapshot>();
  snap->cells.width = std::max(width, 0);
  snap->cells.depth = std::max(depth, 0);
  std::size_t count = static_cast<std::size_t>(snap->cells.width) * snap->cells.depth;
  snap->cells.walkable.assign(count, 1);
  if (!walkable.empty()) {
    if (walkable.size() != count)
      Debug::LogWarning(
          "GridGraph: the walkable list does not match the node count; missing nodes are walkable");
    // Surplus entries are ignored, and any non-zero value is stored as 1.
    for (std::size_t i = 0; i < std::min(count, walkable.size()); ++i)
      snap->cells.walkable[i] = walkable[i] != 0;
  }
  // A size of zero or less becomes 1, since NearestWalkable divides by it.
  snap->nodeSize = nodeSize > 0 ? nodeSize : 1;
  // Half the grid's extent back from its middle: width 10, nodeSize 2 and center.x 0 give origin.x
  // -10, so node 0 is centred at x -9.
  snap->origin = {center.x - snap->cells.width * snap->nodeSize * 0.5f, center.y,
                  center.z - snap->cells.depth * snap->nodeSize * 0.5f};
  snapshot_ = snap;
  return snapshot_;
}

void GridGraph::SetWalkable(int x, int z, bool value) {
  if (x < 0 || z < 0 || x >= width || z >= depth) return;
  std::size_t count = static_cast<std::size_t>(width) * depth;
  // An empty list means all walkable, so it is filled with ones before a single node is changed.
  if (walkable.size() != count) walkable.resize(count, 1);
  walkable[x + z * width] = value ? 1 : 0;
  snapshot_.reset();
}

}  // namespace engine::pathfind
