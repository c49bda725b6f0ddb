// 5,000 baked-animation players stepped by their manager against a flat loop doing the same
// work: from each player's play time, the frame index (wrapping the loop), and the frame's mesh
// assigned to the player's mesh holder. Steady state: every player loops a 30-frame animation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"

namespace {

constexpr int kPlayers = 5000;
constexpr int kFrames = 30;
constexpr float kRate = 30;
constexpr float kDt = 1.0f / 60;

std::shared_ptr<MeshAnimationFrameResource> Model() {
  auto run = std::make_shared<MeshAnimationFrames>();
  run->_id = 1;
  run->_name = "run";
  run->_framePerSecond = kRate;
  for (int i = 0; i < kFrames; ++i) run->_frames.push_back(std::make_shared<engine::Mesh>());
  auto model = std::make_shared<MeshAnimationFrameResource>("monster.asset");
  model->_modelName = "monster";
  model->_framData = {run};
  return model;
}

struct World {
  testsupport::FrameDriver driver;
  std::shared_ptr<MeshAnimationFrameResource> model = Model();
  MeshFramePlayerManager* manager = nullptr;
  std::vector<engine::MeshFilter*> filters;
  std::vector<MeshFramePlayer*> players;
  World() {
    MeshFramePlayerManager::ResetSettings();
    manager = engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
    for (int i = 0; i < kPlayers; ++i) {
      engine::GameObject* object = engine::GameObject::Create("Monster");
      object->SetActive(false);
      auto* filter = object->AddComponent<engine::MeshFilter>();
      auto* player = object->AddComponent<MeshFramePlayer>();
      player->_meshFilter = filter;
      player->_modelData = model;
      object->SetActive(true);
      player->Play("run", true);
      player->SetLoop(true);
      filters.push_back(filter);
      players.push_back(player);
    }
  }
};

World& Players() {
  static World* world = new World();
  return *world;
}

void BM_ManagerStep(benchmark::State& state) {
  World& world = Players();
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = bench::allocations.load(std::memory_order_relaxed);
    world.manager->StepPlayers(kDt);
    allocations += bench::allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// The same per-player state in flat arrays, the same frame arithmetic and the same assignments.
// The arrays start from the players' own (random) play times, so that the loop meets the same
// frame indices, and the same mix of steps that change the mesh and steps that do not.
void BM_FlatLoop(benchmark::State& state) {
  World& world = Players();
  const auto& frames = (*world.model)["run"]->_frames;
  const float perFrame = 1 / kRate, duration = kFrames / kRate;
  std::vector<float> elapsed(kPlayers);
  std::vector<int> current(kPlayers);
  for (std::size_t i = 0; i < kPlayers; ++i) {
    elapsed[i] = world.players[i]->elapsedTime();
    current[i] = world.players[i]->currentFrame();
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPlayers; ++i) {
      elapsed[i] += kDt;
      int f = static_cast<int>(static_cast<double>(elapsed[i]) / static_cast<double>(perFrame));
      if (f == current[i]) continue;
      if (f >= kFrames) {
        f = 0;
        elapsed[i] -= duration;
      }
      current[i] = f;
      world.filters[i]->sharedMesh = frames[static_cast<std::size_t>(f)];
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_ManagerStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "5,000 players stepped by the manager / flat loop",
                       .run = "BM_ManagerStep",
                       .baseline = "BM_FlatLoop",
                       .goal = 1.5}});
}
