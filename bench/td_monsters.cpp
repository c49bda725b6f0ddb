// The step of 500 tower-defence monsters — the crowd tick of their agents plus every mover's own
// step (moved distance, position, a 30-corner read into its buffer) — against Detour's own crowd
// on the same mesh with equal agent settings and the same corner reads, in steady state: a
// monster that arrives walks on to a new point. Heap allocations per tick are counted too.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "detour_crowd_baseline.h"
#include "movement/update_manager.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "support/nav_fixture.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_map_area.h"
#include "towerdefense/td_monster_move_agent.h"
#include "towerdefense/td_monster_spawner.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counting replaces the global allocation functions; sanitizer builds keep their own, and the
// count then reads -1.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

constexpr int kMonsters = 500;
constexpr float kDt = 1.0f / 30;
constexpr float kRadius = 0.3f;
constexpr float kSpeed = 4;
constexpr int kType = 1;  // odd: the spawner samples with the type id as area mask

// 80 x 80 units with a lattice of 2 x 2 pillars every 8 units: roads around tower places.
std::shared_ptr<const engine::NavMeshData> Yard() {
  engine::NavBuildSource src;
  for (int x = 0; x < 80; x += 2)
    for (int z = 0; z < 80; z += 2)
      if (!(x % 8 == 4 && z % 8 == 4)) src.AddQuad({float(x), 0, float(z)}, {float(x + 2), 0, float(z + 2)});
  engine::NavBuildSettings s = testsupport::SmallAgent(kType, kRadius);
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  return testsupport::BakeOrDie(src, s);
}

engine::Vector3 RandomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(1, 79);
  return {u(rng), 0, u(rng)};
}

constexpr const char* kMoverTemplate = R"({"objects": [{"id": 1, "name": "TD_MoveAgent", "active": false,
    "components": [{"id": 2, "type": "NavMeshAgent", "fields": {"radius": 0.3, "height": 1}},
                   {"type": "TDMonsterMoveAgent", "fields": {"_agent": {"local": 2}}}]}]})";

struct Level {
  testsupport::FrameDriver driver;
  std::vector<TDMonsterMoveAgent*> monsters;
  std::mt19937 rng{5};
  Level() {
    auto mover = engine::ObjectGraph::Parse(kMoverTemplate);
    TDCacheManager::SetServices({.moverTemplate = [mover] { return mover; }, .visualTemplate = {}});
    engine::GameObject::Create("TDCache")->AddComponent<TDCacheManager>();
    auto* s = engine::GameObject::Create("yard")->AddComponent<engine::NavMeshSurface>();
    s->agentTypeID = kType;
    s->ReplaceData(Yard());
    auto* area = engine::GameObject::Create("enter")->AddComponent<TDMapArea>();
    area->transform()->set_position({40, 0, 40});
    area->_x = area->_z = 39;
    TDMonsterSpawner::Instance().Init({area}, {40, 0, 40}, {kType, kType});
    for (int i = 0; i < kMonsters; ++i) {
      TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(kSpeed, 720, kRadius, 1, 1);
      m->set_Destination(RandomPoint(rng));
      m->StartMove();
      monsters.push_back(m);
    }
  }
  ~Level() {
    TDMonsterSpawner::ResetForTests();
    TDCacheManager::ResetServices();
  }
};

void BM_MonsterStep(benchmark::State& state) {
  Level level;
  auto& world = engine::NavMeshWorld::Instance();
  auto tick = [&] {
    world.StepCrowd(kDt);
    for (TDMonsterMoveAgent* m : level.monsters) {
      m->Step();  // what the update hub's force list calls, once a frame
      if (m->LeftDistance() < 1) {
        m->set_Destination(RandomPoint(level.rng));
        m->StartMove();
      }
    }
  };
  for (int i = 0; i < 60; ++i) tick();
  const long before = gAllocations.load();
  long ticks = 0;
  for (auto _ : state) {
    tick();
    ++ticks;
  }
  state.counters["allocs_per_tick"] =
      kCounting ? double(gAllocations.load() - before) / double(ticks ? ticks : 1) : -1;
  state.counters["monsters"] = kMonsters;
}

void BM_DetourCrowdUpdate(benchmark::State& state) {
  Level level;  // the same mesh, baked and placed the same way
  dtNavMesh* nav = engine::NavMeshWorld::Instance().MeshOf(kType)->nav;
  bench::DetourCrowdBaseline base(nav, kMonsters, kRadius, 10000 /* as a walking mover */, kSpeed,
                                  &RandomPoint);
  for (TDMonsterMoveAgent* m : level.monsters) base.Add(m->transform()->position());
  dtCrowd* crowd = base.crowd();
  float verts[30 * 3];
  unsigned char flags[30];
  dtPolyRef polys[30];
  auto tick = [&] {
    crowd->update(kDt, nullptr);
    for (int i = 0; i < kMonsters; ++i) {
      dtCrowdAgent* a = crowd->getEditableAgent(i);
      int n = a->corridor.findCorners(verts, flags, polys, 29, base.query(), base.filter());
      float left = n > 0 ? dtVdist(a->npos, verts) : 0;
      for (int k = 1; k < n; ++k) left += dtVdist(verts + (k - 1) * 3, verts + k * 3);
      benchmark::DoNotOptimize(left);
      if (!base.Waiting(i) && left < 1) base.Retarget(i);
    }
  };
  for (int i = 0; i < 60; ++i) tick();
  const long before = gAllocations.load();
  long ticks = 0;
  for (auto _ : state) {
    tick();
    ++ticks;
  }
  state.counters["allocs_per_tick"] =
      kCounting ? double(gAllocations.load() - before) / double(ticks ? ticks : 1) : -1;
}

BENCHMARK(BM_MonsterStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourCrowdUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "500 monsters: crowd tick + movers' steps / dtCrowd::update, 30-corner reads",
                       .run = "BM_MonsterStep",
                       .baseline = "BM_DetourCrowdUpdate",
                       .goal = 1.3}});
}
