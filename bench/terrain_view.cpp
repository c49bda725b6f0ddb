// The ground refresh of a terrain view: TerrainGroundMesh::RefreshSelf over a 64-cell window on a
// generated 1200 x 1200 map with 30% non-ground cells, the manager stubbed out, against a plain
// loop over the same quads that computes the same Perlin alpha, writes the same colours and the
// same two index lists and hands them to the mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/main_thread.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "ratio_reporter.h"
#include "terrain_view_fixture.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace {

// Both benchmarks draw on one lazily built world, so they measure the same map, view and ground
// mesh. Each moves the view to the same centre before its timed loop. The plain loop reads the
// quads and window origin from the ground mesh and view, but writes to a mesh of its own.
constexpr std::int32_t kMap = 1200;
constexpr std::int32_t kWindow = 64;

// Stands in for the manager and does almost nothing per cell, so the time measured is the ground
// mesh's own. The coordinate sum gives the callback a result that the benchmark can keep alive.
struct CountingPass : TerrainCellPass {
  void UpdateGridXZ(std::int32_t x, std::int32_t z) override { cells += x + z; }
  void Refresh() override { ++passes; }
  bool IsGridXZCanBuild(std::int32_t, std::int32_t) override { return true; }
  long cells = 0, passes = 0;
};

struct World {
  MyTerrain* view = nullptr;
  TerrainGroundMesh* ground = nullptr;
  CountingPass pass;
};

// Built on the first call and kept until exit. The fixed seed gives the same cells on every run.
World& Shared() {
  static World world = [] {
    engine::MainThread::BindToCurrentThread();
    std::mt19937 random(20261228);
    std::bernoulli_distribution nonGround(0.3);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kMap) * kMap);
    // Each word is 64 with probability 0.3 and otherwise 32; all other bits stay zero.
    for (auto& w : words) w = (nonGround(random) ? 2u : 1u) << 5;
    TerrainMapData::SetCurrentMapData(std::make_shared<TerrainMapData>(kMap, kMap, std::move(words)));

    World w;
    const bench::TerrainView parts = bench::MakeTerrainView();
    w.ground = parts.ground;
    w.view = parts.view;
    w.view->Initiate(kMap, 400, 0, 10, kWindow, 0.5f);
    return w;
  }();
  return world;
}

void BM_RefreshSelf(benchmark::State& state) {
  World& w = Shared();
  // The pass is attached here, not in the initialiser, because its address is final only once the
  // static world exists.
  w.view->manager = &w.pass;
  w.view->MoveTo(600.5f, 600.5f);
  for (auto _ : state) w.ground->RefreshSelf();
  state.counters["quads"] = w.ground->gridCount;
  benchmark::DoNotOptimize(w.pass.cells);
}

// The same quads, alpha, colours and index lists, written by hand.
void BM_PlainLoop(benchmark::State& state) {
  World& w = Shared();
  w.view->MoveTo(600.5f, 600.5f);
  const TerrainGroundMesh& g = *w.ground;
  const MyTerrain& v = *w.view;
  const engine::Vector3 at = v.transform()->position();
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->set_indexFormat(engine::IndexFormat::UInt32);
  mesh->set_vertices(g.vertices);
  mesh->set_subMeshCount(2);
  std::vector<engine::Color> colours(g.vertices.size(), engine::Color::white());
  std::vector<std::int32_t> list0, list1;
  long cells = 0;
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations refill both lists without growing them.
    list0.clear();
    list1.clear();
    for (std::int32_t q = 0; q < g.gridCount; ++q) {
      const std::int32_t* t = &g.triangles[static_cast<std::size_t>(q) * 6];
      const engine::Vector3 p = g.vertices[static_cast<std::size_t>(t[0])];
      // The vertex's offset from the mesh's left edge becomes a column of the window: a vertex 3
      // units in gives leftGrid + 3.
      const std::int32_t gx = v.leftGrid + static_cast<std::int32_t>(p.x - static_cast<float>(g.left));
      const std::int32_t gz = v.topGrid + static_cast<std::int32_t>(p.z - static_cast<float>(g.top));
      const float alpha = TerrainUtils::GetGroundAlpha(at.x + p.x, at.z + p.z);
      // Opacity saturates once |alpha| reaches 2/3; an alpha of -0.5 gives 0.75.
      const engine::Color c{1, 1, 1, std::min(1.0f, std::fabs(alpha) * 1.5f)};
      for (int k : {0, 3, 4, 5}) colours[static_cast<std::size_t>(t[k])] = c;
      // A quad can land in both lists: -0.5 goes to both, 0.5 only to the first, -1 only to the
      // second, and 1 to neither.
      if (std::fabs(alpha) < 1) list0.insert(list0.end(), t, t + 6);
      if (alpha < 0) list1.insert(list1.end(), t, t + 6);
      cells += gx + gz;
    }
    mesh->SetTriangles(list0, 0);
    mesh->SetTriangles(list1, 1);
    mesh->set_colors(colours);
  }
  // Keeps the gx and gz work from being optimised away.
  benchmark::DoNotOptimize(cells);
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSelf)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The run and baseline strings must match the registered function names.
  return bench::Main(argc, argv,
                     {{.label = "ground RefreshSelf / plain loop, 64-cell window",
                       .run = "BM_RefreshSelf",
                       .baseline = "BM_PlainLoop",
                       .goal = 2}});
}
