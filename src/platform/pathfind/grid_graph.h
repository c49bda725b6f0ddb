#pragma once
// The grid graph authored in a scene: `width` x `depth` square nodes of `nodeSize` world units on
// the plane y = center.y, centred on `center`; node (x, z) covers x along world x and z along world
// z. `walkable` lists one 0/1 per node, index x + z * width; empty means every node is walkable.
// The graph made (enabled) last is the one seekers use unless they name their own.
//
// Searches run on worker threads over an immutable snapshot of the cells, taken on first use and
// again after SetWalkable or Rebuild, so a search in flight never sees a half-changed grid.
#include <memory>
#include <vector>

#include "platform/pathfind/grid_search.h"
#include "platform/scene/mono_behaviour.h"

namespace engine::pathfind {

struct GridSnapshot {
  GridCells cells;
  Vector3 origin;  // the minimum corner of node (0, 0)
  float nodeSize = 1;

  Vector3 NodePosition(int node) const;
  // The walkable node nearest to the point (the point clamped into the grid first, then rings
  // of growing size around it); -1 when the grid has no walkable node.
  int NearestWalkable(Vector3 point) const;
};

class GridGraph : public MonoBehaviour {
 public:
  // Authored.
  int width = 0;
  int depth = 0;
  float nodeSize = 1;
  Vector3 center;
  std::vector<int> walkable;

  // The graph seekers use by default: the last one enabled, none when it is gone.
  static GridGraph* active();

  std::shared_ptr<const GridSnapshot> Snapshot();
  void SetWalkable(int x, int z, bool value);
  // Takes the authored fields again (after changing them in code).
  void Rebuild() { snapshot_.reset(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const GridSnapshot> snapshot_;
};

}  // namespace engine::pathfind
