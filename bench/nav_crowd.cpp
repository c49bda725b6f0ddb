// The crowd tick of 1,000 agents on one baked mesh against Detour's own crowd on the same mesh,
// agents and settings (6 neighbours, the same avoidance parameters and flags, a 30-corner read
// per agent per tick), in steady state: agents that arrive get a new destination.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "detour_crowd_baseline.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world_internal.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "support/nav_fixture.h"

namespace {

// Times a simulated crowd step plus a corner read per agent, once through the engine's navigation
// world and once through dtCrowd. Both cases build a World, which bakes the yard and places the
// agents; the Detour case then runs its own crowd on that World's mesh. Each runs 60 untimed ticks
// before its timed loop, and main prints the ratio of the two medians.
constexpr int kAgents = 1000;
constexpr float kDt = 1.0f / 30;
constexpr float kRadius = 0.3f;

// 80 x 80 units with a lattice of 2 x 2 pillars every 8 units.
std::shared_ptr<const engine::NavMeshData> Yard() {
  engine::NavBuildSource src;
  // A quad is skipped where both coordinates leave 4 modulo 8, so x = 12, z = 20 leaves a hole
  // from (12, 20) to (14, 22).
  for (int x = 0; x < 80; x += 2)
    for (int z = 0; z < 80; z += 2)
      if (!(x % 8 == 4 && z % 8 == 4)) src.AddQuad({float(x), 0, float(z)}, {float(x + 2), 0, float(z + 2)});
  engine::NavBuildSettings s = testsupport::SmallAgent(0, kRadius);
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  return testsupport::BakeOrDie(src, s);
}

engine::Vector3 RandomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(1, 79);
  return {u(rng), 0, u(rng)};
}

struct World {
  testsupport::FrameDriver driver;
  std::vector<engine::NavMeshAgent*> agents;
  std::mt19937 rng{5};
  World() {
    auto* s = engine::GameObject::Create("yard")->AddComponent<engine::NavMeshSurface>();
    s->ReplaceData(Yard());
    for (int i = 0; i < kAgents; ++i) {
      auto* go = engine::GameObject::Create("agent");
      go->transform()->set_position(RandomPoint(rng));
      // Inactive while the component is added, so that radius and height are set before the agent
      // is first activated.
      go->SetActive(false);
      auto* a = go->AddComponent<engine::NavMeshAgent>();
      a->radius = kRadius;
      a->height = 1;
      go->SetActive(true);
      a->SetDestination(RandomPoint(rng));
      agents.push_back(a);
    }
  }
};

void BM_OurCrowdTick(benchmark::State& state) {
  World w;
  auto& world = engine::NavMeshWorld::Instance();
  engine::Vector3 corners[30];
  auto tick = [&] {
    world.StepCrowd(kDt);
    for (engine::NavMeshAgent* a : w.agents) {
      int n = a->GetCornersNonAlloc(corners, 30);
      benchmark::DoNotOptimize(n);
      // A pending path is left alone. Otherwise the agent has arrived when no corner is left, or
      // when the first and last of at most two are under 1 unit apart; a single corner gives
      // distance 0. Testing n == 0 first avoids reading corners[-1].
      if (!a->pathPending() && n <= 2 && (n == 0 || (corners[n - 1] - corners[0]).sqrMagnitude() < 1))
        a->SetDestination(RandomPoint(w.rng));
    }
  };
  for (int i = 0; i < 60; ++i) tick();
  for (auto _ : state) tick();
  state.counters["agents"] = kAgents;
}

void BM_DetourCrowdUpdate(benchmark::State& state) {
  World w;  // the same mesh, baked and placed the same way
  dtNavMesh* nav = engine::NavMeshWorld::Instance().MeshOf(0)->nav;
  bench::DetourCrowdBaseline base(nav, kAgents, kRadius, 8, 3.5f, &RandomPoint);
  for (int i = 0; i < kAgents; ++i) base.Add(RandomPoint(base.rng()));
  dtCrowd* crowd = base.crowd();
  float verts[30 * 3];
  unsigned char flags[30];
  dtPolyRef polys[30];
  auto tick = [&] {
    crowd->update(kDt, nullptr);
    for (int i = 0; i < kAgents; ++i) {
      dtCrowdAgent* a = crowd->getEditableAgent(i);
      int n = a->corridor.findCorners(verts, flags, polys, 30, base.query(), base.filter());
      benchmark::DoNotOptimize(n);
      // findCorners drops leading points at the agent's own position, so the limit is one corner
      // here, not two, and the distance is measured from npos, in the xz plane only.
      if (!base.Waiting(i) && n <= 1 && (n == 0 || dtVdist2DSqr(a->npos, verts) < 1)) base.Retarget(i);
    }
  };
  for (int i = 0; i < 60; ++i) tick();
  for (auto _ : state) tick();
}

BENCHMARK(BM_OurCrowdTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourCrowdUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "our crowd tick / dtCrowd::update, 1,000 agents, 30-corner reads",
                       .run = "BM_OurCrowdTick",
                       .baseline = "BM_DetourCrowdUpdate",
                       .goal = 1.3}});
}
