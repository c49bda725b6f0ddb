// Nearest-point sampling and corner reads through the navigation layer against the same raw
// Detour query calls on the same mesh and points.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/nav/nav_crowd_state.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world_internal.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "support/nav_fixture.h"

namespace {

// Measures what the navigation layer adds to two Detour queries: finding the nearest point and
// reading a path's corners. Each case builds its own Mesh, which bakes the same pillared floor and
// draws the same points from a fixed seed, so a layer case and its raw counterpart get equal
// input. The corner cases also place one agent and wait for its path before timing starts. main
// pairs the cases by name and prints the ratios.
struct Mesh {
  testsupport::FrameDriver driver;
  std::vector<engine::Vector3> points;
  Mesh() {
    engine::NavBuildSource src;
    for (int x = 0; x < 60; x += 2)
      for (int z = 0; z < 60; z += 2)
        if (!(x % 6 == 2 && z % 6 == 2))
          src.AddQuad({float(x), 0, float(z)}, {float(x + 2), 0, float(z + 2)});
    engine::NavBuildSettings s = testsupport::SmallAgent(0, 0.3f);
    s.cellSize = 0.2f;
    engine::GameObject::Create("mesh")->AddComponent<engine::NavMeshSurface>()->ReplaceData(
        testsupport::BakeOrDie(src, s));
    std::mt19937 rng(3);
    // The floor spans 0 to 60, so some points fall up to 2 units outside it, and heights run from
    // 1 below to 2 above.
    std::uniform_real_distribution<float> u(-2, 62), h(-1, 2);
    for (int i = 0; i < 4096; ++i) points.push_back({u(rng), h(rng), u(rng)});
  }
};

void BM_SampleThroughTheLayer(benchmark::State& state) {
  Mesh m;
  auto& world = engine::NavMeshWorld::Instance();
  std::size_t i = 0;
  for (auto _ : state) {
    engine::NavMeshHit hit;
    // The mask wraps the index over the 4096 points, so i = 4096 reads point 0 again; it works
    // only while the count is a power of two.
    benchmark::DoNotOptimize(world.SamplePosition(m.points[i++ & 4095], 3, 3, 0, &hit));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SampleRawDetour(benchmark::State& state) {
  Mesh m;
  auto* mesh = engine::NavMeshWorld::Instance().MeshOf(0);
  dtQueryFilter filter;
  filter.setIncludeFlags(3);
  const float ext[3] = {3, 3, 3};
  std::size_t i = 0;
  for (auto _ : state) {
    engine::Vector3 p = m.points[i++ & 4095];
    const float c[3] = {p.x, p.y, p.z};
    // Built anew for each point, since it gathers the best polygon found for that one centre.
    engine::NearestPolyQuery q(mesh->query, c);
    mesh->query->queryPolygons(c, ext, &filter, &q);
    // The search box reaches 3 along each axis, so its corners lie at squared distance 27;
    // comparing with 9, which is 3 squared, narrows the box to a sphere of radius 3.
    benchmark::DoNotOptimize(q.ref && q.bestSq <= 9);
  }
  state.SetItemsProcessed(state.iterations());
}

// An agent with a long path across the pillars; each iteration reads its 30 corners.
engine::NavMeshAgent* LongPath(Mesh& m) {
  auto* go = engine::GameObject::Create("agent");
  go->transform()->set_position({1, 0, 1});
  auto* a = go->AddComponent<engine::NavMeshAgent>();
  // Zero speed is meant to hold the agent at its start, so that the whole path is still ahead when
  // the corners are read.
  a->speed = 0;
  a->SetDestination({59, 0, 59});
  // Steps frames until the path is ready, 60 at most; the agent is returned even if it is still
  // pending then.
  for (int i = 0; i < 60 && a->pathPending(); ++i) m.driver.Step();
  return a;
}

void BM_CornersThroughTheLayer(benchmark::State& state) {
  Mesh m;
  engine::NavMeshAgent* a = LongPath(m);
  engine::Vector3 corners[30];
  for (auto _ : state) benchmark::DoNotOptimize(a->GetCornersNonAlloc(corners, 30));
  state.SetItemsProcessed(state.iterations());
}

void BM_CornersRawDetour(benchmark::State& state) {
  Mesh m;
  engine::NavMeshAgent* a = LongPath(m);
  auto& s = a->crowd();
  float verts[30 * 3];
  unsigned char flags[30];
  dtPolyRef polys[30];
  for (auto _ : state) {
    // The same straight path over the same corridor, into Detour's own buffers.
    int n = 0;
    // The corridor already holds the polygon path, so only the corner extraction is timed, not the
    // path search.
    s.mesh->query->findStraightPath(s.corridor.getPos(), s.corridor.getTarget(), s.corridor.getPath(),
                                    s.corridor.getPathCount(), verts, flags, polys, &n, 30);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SampleThroughTheLayer);
BENCHMARK(BM_SampleRawDetour);
BENCHMARK(BM_CornersThroughTheLayer);
BENCHMARK(BM_CornersRawDetour);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "nearest point: navigation layer / raw dtNavMeshQuery",
                       .run = "BM_SampleThroughTheLayer",
                       .baseline = "BM_SampleRawDetour",
                       .goal = 1.1},
                      {.label = "30 corners: navigation layer / raw findStraightPath",
                       .run = "BM_CornersThroughTheLayer",
                       .baseline = "BM_CornersRawDetour",
                       .goal = 1.1}});
}
