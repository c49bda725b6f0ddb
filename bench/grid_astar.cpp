// Grid A* on a 1200 x 1200 grid against a flat-array A* written here (the same moves, costs and
// heuristic, a binary heap on std::priority_queue), on the same random grid and node pairs.
// Also reported: the main-thread delivery of one path through the seeker (request to callback,
// frames stepped by hand) and the search memory per searching thread, which is what each
// agent's request costs at most while it runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

#include "platform/core/main_thread.h"
#include "platform/loop/frame_loop.h"
#include "platform/pathfind/seeker.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"

namespace {

using engine::pathfind::GridCells;
constexpr int kSize = 1200;

const GridCells& Grid() {
  static GridCells g = [] {
    GridCells c;
    c.width = c.depth = kSize;
    c.walkable.assign(std::size_t(kSize) * kSize, 1);
    std::mt19937 rng(17);
    // Wall pieces of random length: many detours, still mostly connected.
    std::uniform_int_distribution<int> pos(0, kSize - 1), len(5, 60), dir(0, 1);
    for (int w = 0; w < 9000; ++w) {
      int x = pos(rng), z = pos(rng), l = len(rng), d = dir(rng);
      for (int k = 0; k < l; ++k) {
        int xx = d ? x + k : x, zz = d ? z : z + k;
        if (xx < kSize && zz < kSize) c.walkable[xx + zz * kSize] = 0;
      }
    }
    return c;
  }();
  return g;
}

std::vector<std::pair<int, int>> Pairs() {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> cell(0, kSize * kSize - 1);
  std::vector<std::pair<int, int>> out;
  const GridCells& g = Grid();
  while (out.size() < 16) {
    int a = cell(rng), b = cell(rng);
    if (g.walkable[a] && g.walkable[b]) out.push_back({a, b});
  }
  return out;
}

// The reference: plain arrays, std::priority_queue, lazy deletion.
std::uint32_t FlatAStar(const GridCells& g, int s, int e, std::vector<std::uint32_t>& gs,
                        std::vector<int>& parent) {
  const int w = g.width;
  std::fill(gs.begin(), gs.end(), ~0u);
  auto h = [&](int n) {
    std::uint32_t dx = std::abs(n % w - e % w), dz = std::abs(n / w - e / w);
    std::uint32_t lo = std::min(dx, dz), hi = std::max(dx, dz);
    return lo * 1414 + (hi - lo) * 1000;
  };
  using Item = std::pair<std::uint32_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  gs[s] = 0;
  open.push({h(s), s});
  while (!open.empty()) {
    auto [f, n] = open.top();
    open.pop();
    if (f - h(n) != gs[n]) continue;
    if (n == e) return gs[n];
    int x = n % w, z = n / w;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        if (!g.Walkable(x + dx, z + dz)) continue;
        if (dx && dz && (!g.Walkable(x + dx, z) || !g.Walkable(x, z + dz))) continue;
        int m = x + dx + (z + dz) * w;
        std::uint32_t ng = gs[n] + (dx && dz ? 1414 : 1000);
        if (ng < gs[m]) {
          gs[m] = ng;
          parent[m] = n;
          open.push({ng + h(m), m});
        }
      }
  }
  return ~0u;
}

void BM_OurGridAStar(benchmark::State& state) {
  const GridCells& g = Grid();
  auto pairs = Pairs();
  engine::pathfind::GridSearchScratch scratch;
  std::size_t i = 0;
  for (auto _ : state) {
    auto [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(scratch.FindPath(g, a, b).size());
  }
  // g, parent, stamp and closed per node, plus the open list.
  state.counters["search_bytes_per_thread"] = double(std::size_t(kSize) * kSize * (4 + 4 + 4 + 1));
}

void BM_FlatArrayAStar(benchmark::State& state) {
  const GridCells& g = Grid();
  auto pairs = Pairs();
  std::vector<std::uint32_t> gs(g.walkable.size());
  std::vector<int> parent(g.walkable.size());
  std::size_t i = 0;
  for (auto _ : state) {
    auto [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(FlatAStar(g, a, b, gs, parent));
  }
}

// Request to callback through the worker pool and the main-thread queue, on a small graph so the
// delivery is what is measured.
void BM_SeekerDelivery(benchmark::State& state) {
  testsupport::FrameDriver driver;
  auto* graph = engine::GameObject::Create("graph")->AddComponent<engine::pathfind::GridGraph>();
  graph->width = graph->depth = 16;
  graph->center = {8, 0, 8};
  auto* seeker = engine::GameObject::Create("s")->AddComponent<engine::pathfind::Seeker>();
  int answered = 0;
  seeker->AddPathCallback(&answered, [&](const auto&) { ++answered; });
  for (auto _ : state) {
    int before = answered;
    seeker->StartPath({1, 0, 1}, {14, 0, 14});
    while (answered == before) engine::FrameLoop::Step(0);
  }
  state.counters["path_object_bytes"] = double(sizeof(engine::pathfind::Path));
}

BENCHMARK(BM_OurGridAStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatArrayAStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekerDelivery)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "grid A* / flat-array A*, 1200 x 1200",
                       .run = "BM_OurGridAStar",
                       .baseline = "BM_FlatArrayAStar",
                       .goal = 1.3}});
}
