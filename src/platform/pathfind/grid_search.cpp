/*
 * Finds a cheapest path with A* over a binary heap. FindPath prepares the scratch arrays, opens
 * the start, then keeps popping the entry with the lowest f and opening the neighbours it reaches
 * more cheaply, until the end is popped. The per-node arrays are not cleared between searches of
 * the same node count: a node's values count only while its stamp equals the current search
 * number. The heap has no decrease-key, so outdated entries stay in it and are skipped when
 * popped.
 */
#include "platform/pathfind/grid_search.h"

#include <algorithm>
#include <cstdlib>

namespace engine::pathfind {
namespace {

// The cost without obstacles: diagonals along the shorter axis, straight steps for the rest. From
// (0, 0) to (3, 1) that is 1 * 1414 + 2 * 1000 = 3414. It never exceeds the real cost, which is
// what makes the path found a cheapest one.
std::uint32_t Octile(int ax, int az, int bx, int bz) {
  std::uint32_t dx = static_cast<std::uint32_t>(std::abs(ax - bx));
  std::uint32_t dz = static_cast<std::uint32_t>(std::abs(az - bz));
  std::uint32_t lo = std::min(dx, dz), hi = std::max(dx, dz);
  return lo * kDiagonalCost + (hi - lo) * kStraightCost;
}

// Lower f first; among equal f the one nearer the goal, which keeps the open list small.
bool Before(std::uint32_t fa, std::uint32_t ha, std::uint32_t fb, std::uint32_t hb) {
  return fa < fb || (fa == fb && ha < hb);
}

}  // namespace

void GridSearchScratch::Prepare(std::size_t nodes) {
  if (g_.size() != nodes) {
    g_.assign(nodes, 0);
    parent_.assign(nodes, -1);
    stamp_.assign(nodes, 0);
    closed_.assign(nodes, 0);
    search_ = 0;
  }
  if (++search_ == 0) {  // the stamp wrapped: forget every old mark once
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  heap_.clear();
}

void GridSearchScratch::Push(Entry e) {
  heap_.push_back(e);
  std::size_t i = heap_.size() - 1;
  while (i > 0) {
    std::size_t p = (i - 1) / 2;
    if (!Before(heap_[i].f, heap_[i].h, heap_[p].f, heap_[p].h)) break;
    std::swap(heap_[i], heap_[p]);
    i = p;
  }
}

// The heap must not be empty. The last entry takes the root's place and sinks until neither child
// comes before it.
GridSearchScratch::Entry GridSearchScratch::Pop() {
  Entry top = heap_.front();
  heap_.front() = heap_.back();
  heap_.pop_back();
  std::size_t i = 0, n = heap_.size();
  for (;;) {
    std::size_t l = 2 * i + 1, r = l + 1, m = i;
    if (l < n && Before(heap_[l].f, heap_[l].h, heap_[m].f, heap_[m].h)) m = l;
    if (r < n && Before(heap_[r].f, heap_[r].h, heap_[m].f, heap_[m].h)) m = r;
    if (m == i) break;
    std::swap(heap_[i], heap_[m]);
    i = m;
  }
  return top;
}

std::vector<int> GridSearchScratch::FindPath(const GridCells& cells, int start, int end,
                                             std::uint32_t* cost) {
  const int w = cells.width;
  const std::size_t count = static_cast<std::size_t>(cells.width) * static_cast<std::size_t>(cells.depth);
  // This also catches the -1 of NearestWalkable and, as no index is below a count of 0, keeps a
  // zero width from reaching the divisions below.
  if (start < 0 || end < 0 || static_cast<std::size_t>(start) >= count ||
      static_cast<std::size_t>(end) >= count || !cells.walkable[start] || !cells.walkable[end])
    return {};
  Prepare(count);
  const int ex = end % w, ez = end / w;
  auto open = [&](int node, std::uint32_t g, int from) {
    stamp_[node] = search_;
    closed_[node] = 0;
    g_[node] = g;
    parent_[node] = from;
    std::uint32_t h = Octile(node % w, node / w, ex, ez);
    Push({g + h, h, node});
  };
  open(start, 0, -1);
  // Straight steps come first and diagonals last; the k >= 4 test depends on this order.
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  bool found = false;
  while (!heap_.empty()) {
    Entry e = Pop();
    int node = e.node;
    if (closed_[node]) continue;  // a stale entry of a node reached again more cheaply
    // f - h is the g this entry was pushed with, so a mismatch means the node has a newer one.
    if (e.f - e.h != g_[node]) continue;
    closed_[node] = 1;
    if (node == end) {
      found = true;
      break;
    }
    const int x = node % w, z = node / w;
    for (int k = 0; k < 8; ++k) {
      int nx = x + kDx[k], nz = z + kDz[k];
      if (!cells.Walkable(nx, nz)) continue;
      std::uint32_t step = kStraightCost;
      if (k >= 4) {
        if (!cells.Walkable(x + kDx[k], z) || !cells.Walkable(x, z + kDz[k])) continue;
        step = kDiagonalCost;
      }
      int next = nx + nz * w;
      std::uint32_t g = g_[node] + step;
      // A closed node is final: the heuristic never falls by more than a step costs, so it was
      // popped at its lowest g.
      if (stamp_[next] == search_ && (closed_[next] || g_[next] <= g)) continue;
      open(next, g, node);
    }
  }
  if (!found) return {};
  if (cost) *cost = g_[end];
  std::vector<int> path;
  // Parents lead back to the start, whose parent is -1. When start and end are the same node, the
  // path is that node alone, at cost 0.
  for (int n = end; n != -1; n = parent_[n]) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace engine::pathfind
