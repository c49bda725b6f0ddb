#pragma once
// 8-neighbour A* over a grid of walkable cells, with the octile distance as heuristic. Pure
// function of its inputs and its scratch, so it runs on any thread; the seeker runs it on the
// worker pool. Costs are integers (a straight step 1000, a diagonal 1414) so that equal paths
// compare exactly. A diagonal step needs both cells beside it walkable (no cutting corners).
#include <cstdint>
#include <vector>

namespace engine::pathfind {

struct GridCells {
  int width = 0;                       // cells along x
  int depth = 0;                       // cells along z
  std::vector<std::uint8_t> walkable;  // width * depth, index x + z * width; 1 = walkable

  bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < depth; }
  bool Walkable(int x, int z) const { return Inside(x, z) && walkable[x + z * width] != 0; }
};

inline constexpr std::uint32_t kStraightCost = 1000;
inline constexpr std::uint32_t kDiagonalCost = 1414;

// Reusable search memory, sized on first use for a grid; one per thread.
class GridSearchScratch {
 public:
  // Node indices from start to end (both included); empty when end cannot be reached or either
  // node is outside or blocked. `cost` receives the path's cost.
  std::vector<int> FindPath(const GridCells& cells, int start, int end, std::uint32_t* cost = nullptr);

 private:
  struct Entry {
    std::uint32_t f;
    std::uint32_t h;
    int node;
  };
  void Prepare(std::size_t nodes);
  void Push(Entry e);
  Entry Pop();

  std::vector<std::uint32_t> g_;
  std::vector<int> parent_;
  std::vector<std::uint32_t> stamp_;  // the search that last touched the node
  std::vector<std::uint8_t> closed_;
  std::vector<Entry> heap_;
  std::uint32_t search_ = 0;
};

}  // namespace engine::pathfind
