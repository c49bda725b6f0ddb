// March lines with the window moving every frame: 5,000 other players' and 50 own marches over a
// 300 x 300 part of the map, a 60-cell window moving one cell a frame. The figure is the main
// thread's CPU time per frame (the frame step: the hub's walks in immediate mode; the background
// service's queueing and applying in background mode, its workers running beside it), in the same
// run for both modes. Printed after the table: the 99th percentile of the frame times over every
// repetition, and the main-thread time per applied executor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "movement/map_path_util.h"
#include "movement/path_data.h"
#include "movement/path_drawer.h"
#include "movement/task_runner.h"
#include "movement/update_manager.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "support/march_ground.h"

namespace {

using MarchSimulator::PathData;
using MarchSimulator::PathDrawer;
using MarchSimulator::TaskRunner;
using MarchSimulator::UpdateManager;

constexpr int kOthers = 5000;
constexpr int kMine = 50;
constexpr int kArea = 300;
constexpr int kWindow = 60;
constexpr int kWarmFrames = 30;
constexpr double kP99Goal = 0.5;

// The main thread's own CPU time: on a shared machine the workers the background mode starts (and
// everyone else's work) take the processor from the main thread, which wall time would count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Samples {
  std::vector<double> frameSeconds;
  double seconds = 0;
  long applied = 0;
};
std::map<std::string, Samples>& AllSamples() {
  static std::map<std::string, Samples> samples;
  return samples;
}

// A drawer as the template makes it: a line renderer and the drawer pointing at it.
PathDrawer* NewDrawer() {
  engine::GameObject* go = engine::GameObject::Create("PathLine");
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* drawer = go->AddComponent<PathDrawer>();
  drawer->_pathRenderer = line;
  return drawer;
}

struct Split {
  PathDrawer* drawer;
  engine::Vector3 at;
};

// Makes the drawers; returns the other players' marches with the positions that split them.
std::vector<Split> Populate(bool background) {
  std::vector<Split> splits;
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> cell(0, kArea), reach(-40, 40), run(2, 12), form(0, 2);
  const std::vector<std::int32_t> ends = {0, 0};
  auto add = [&](std::vector<std::int32_t> pt, bool mine) {
    PathDrawer* d = NewDrawer();
    const std::uint64_t id = PathData::PathId(pt, ends, mine, false);
    if (background) {
      TaskRunner::CreatePathData(id, pt, ends, mine, false, d);
    } else {
      d->Init(mine);
      d->SetData(id, pt, ends, mine, false, false);
    }
    // A third of the way along.
    if (!mine)
      splits.push_back({d, engine::Vector3(pt[0] + 0.5f + (pt[2] - pt[0]) / 3.0f, 0,
                                           pt[1] + 0.5f + (pt[3] - pt[1]) / 3.0f)});
  };
  for (int i = 0; i < kOthers; ++i) {
    // Straight or diagonal, as the steps of routes are.
    const int x = cell(random), z = cell(random), d = reach(random) | 1, f = form(random);
    add({x, z, x + (f != 1 ? d : 0), z + (f != 0 ? d : 0)}, false);
  }
  for (int i = 0; i < kMine; ++i) {
    // Three runs: east, north-east, north.
    const int x = cell(random), z = cell(random), a = run(random), b = run(random), c = run(random);
    add({x, z, x + a, z, x + a + b, z + b, x + a + b, z + b + c}, true);
  }
  return splits;
}

void BM_MarchFrame(benchmark::State& state) {
  const bool background = state.range(0) == 1;
  const std::string mode = background ? "background" : "immediate";
  testsupport::FrameDriver driver;
  testsupport::MarchGround ground;
  PathData::ClearCache();
  TaskRunner::Reset();
  UpdateManager::SetServices({.hasMainCamera = [] { return true; }});
  UpdateManager* hub = UpdateManager::Instance();
  hub->Size = kWindow;
  const std::vector<Split> splits = Populate(background);
  int step = 0;
  auto move = [&] {
    ++step;
    hub->MinX = step % (kArea - kWindow);
    hub->MinZ = (step / 2) % (kArea - kWindow);
  };
  // In background mode the drawers are bound once the creation task is applied; the positions
  // come after that, as the scripts send them.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (background && TaskRunner::RegisteredCount() < kOthers + kMine &&
         std::chrono::steady_clock::now() < limit) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const Split& s : splits) s.drawer->SetDLineStart(s.at.x, s.at.y, s.at.z);
  for (int i = 0; i < kWarmFrames; ++i) {
    move();
    driver.Step();
  }
  Samples& samples = AllSamples()[mode];
  const long appliedBefore = TaskRunner::AppliedCount();
  double seconds = 0;
  for (auto _ : state) {
    move();
    const double start = ThreadSeconds();
    driver.Step();
    const double s = ThreadSeconds() - start;
    state.SetIterationTime(s);
    samples.frameSeconds.push_back(s);
    seconds += s;
  }
  const long applied = background ? TaskRunner::AppliedCount() - appliedBefore : 0;
  samples.seconds += seconds;
  samples.applied += applied;
  state.counters["applied/frame"] =
      benchmark::Counter(static_cast<double>(applied) / static_cast<double>(state.iterations()));
  TaskRunner::Reset();
  PathData::ClearCache();
  UpdateManager::ResetServices();
}

BENCHMARK(BM_MarchFrame)->Arg(0)->Arg(1)->Iterations(240)->UseManualTime()->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  return v[at];
}

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "background / immediate mode, mean main-thread time per frame",
                       .run = "BM_MarchFrame/1/iterations:240/manual_time",
                       .baseline = "BM_MarchFrame/0/iterations:240/manual_time"}},
                     [](const bench::RatioReporter&) {
                       auto& all = AllSamples();
                       const double immediate = Percentile(all["immediate"].frameSeconds, 0.99);
                       const double background = Percentile(all["background"].frameSeconds, 0.99);
                       std::printf("\nMain-thread time per frame at the 99th percentile, every repetition\n");
                       std::printf("  immediate   %9.1f us\n", immediate * 1e6);
                       std::printf("  background  %9.1f us\n", background * 1e6);
                       if (immediate > 0)
                         std::printf("  background / immediate %7.2fx\n", background / immediate);
                       const Samples& b = all["background"];
                       if (b.applied > 0)
                         std::printf("  background, per applied executor %7.3f us\n",
                                     b.seconds / static_cast<double>(b.applied) * 1e6);
                     });
}
