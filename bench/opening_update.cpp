// An opening update of 300 generated bundles from three local content servers, each connection
// throttled to one rate. Baselines in the same run: the same files fetched by three threads with
// plain blocking transfers from the same servers (the floor of the transfers alone), and the
// theoretical floor size / (parallel limit x rate). The worst main-thread frame during the update
// is reported. The ratios are printed at the end.
//
// Scaled down from 500 MB to 300 x 256 KiB = 75 MiB at 1 MiB/s per connection (about 25 s per run)
// so that a run fits the shared machine; the per-bundle transfer time (0.25 s) is what the
// update's own overhead is measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "core/base_define.h"
#include "platform/core/log.h"
#include "platform/loop/frame_loop.h"
#include "platform/net/http_client.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/update_fixture.h"

namespace {

// TORVIK_BENCH_BUNDLES overrides the count for a quick run.
const int kBundles =
    std::getenv("TORVIK_BENCH_BUNDLES") ? std::atoi(std::getenv("TORVIK_BENCH_BUNDLES")) : 300;
constexpr std::size_t kBundleBytes = 256 * 1024;
constexpr std::size_t kRate = 1024 * 1024;  // bytes per second and connection
constexpr int kParallel = 3;                // the limit on Wi-Fi
constexpr double kFrame = 1.0 / 60;

struct Content {
  testsupport::FrameDriver frames;
  testsupport::UpdateWorld world{frames};
  Content() {
    engine::Debug::SetEcho(std::getenv("TORVIK_BENCH_LOG") != nullptr);
    for (int i = 0; i < kBundles; ++i)
      world.ServerBundle("bench" + std::to_string(i), 1, testsupport::RandomBytes(kBundleBytes, 1000 + i));
    world.Publish();
    world.bundleSizeMb = 1024;  // no size question: the player has agreed
  }
  void Throttle() {
    for (std::size_t i = 0; i < world.cluster().size(); ++i)
      world.cluster()[i].SetBehaviour({.bytesPerSecond = kRate});
  }
};

Content& Shared() {
  static Content content;
  return content;
}

double TheoreticalSeconds() {
  return static_cast<double>(kBundles) * kBundleBytes / (static_cast<double>(kParallel) * kRate);
}

void BM_OpeningUpdate(benchmark::State& state) {
  Content& c = Shared();
  c.Throttle();
  double worstFrame = 0;
  for (auto _ : state) {
    c.world.WipeClient();
    auto start = std::chrono::steady_clock::now();
    c.world.Start();
    auto next = start;
    while (!(c.world.completed() && !c.world.updater())) {
      auto before = std::chrono::steady_clock::now();
      c.frames.Step(1, kFrame);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      if (std::getenv("TORVIK_BENCH_LOG") && took > 0.004)
        std::cerr << "SLOW frame " << c.frames.frame() << " " << took * 1000 << " ms\n";
      worstFrame = std::max(worstFrame, took);
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(kFrame));
      std::this_thread::sleep_until(next);
      if (std::chrono::steady_clock::now() - start > std::chrono::minutes(5)) {
        state.SkipWithError("the update did not finish within 5 minutes");
        break;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_frame_ms"] = worstFrame * 1000;
  state.counters["MiB"] = static_cast<double>(kBundles * kBundleBytes) / (1024 * 1024);
}

// Three threads fetching the same files one after another with blocking transfers.
void BM_RawParallelFetch(benchmark::State& state) {
  Content& c = Shared();
  c.Throttle();
  const std::string base = c.world.cluster().addressList();
  const auto out = c.world.root() / "raw";
  std::filesystem::create_directories(out);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::atomic<int> nextBundle{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kParallel; ++t) {
      threads.emplace_back([&, t] {
        const std::string server = c.world.cluster()[static_cast<std::size_t>(t)].baseUrl();
        for (int i = nextBundle++; i < kBundles; i = nextBundle++) {
          const std::string name = "bench" + std::to_string(i);
          engine::HttpClient::Perform(
              {.url = server + BaseDefine::PLATFROM_FOLDER() + name, .targetFile = (out / name).string()});
        }
      });
    }
    for (auto& thread : threads) thread.join();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::filesystem::remove_all(out);
}

BENCHMARK(BM_OpeningUpdate)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RawParallelFetch)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Keeps each run's time so that the ratios can be printed after the table; with
// --benchmark_repetitions the ratios are of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Iteration) times[r.run_name.function_name] = r.GetAdjustedRealTime();
      else if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    if (auto m = medians.find(name); m != medians.end()) return m->second;
    auto t = times.find(name);
    return t == times.end() ? 0 : t->second;  // in the benchmark's unit: seconds
  }
  std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double update = reporter.Seconds("BM_OpeningUpdate");
  const double raw = reporter.Seconds("BM_RawParallelFetch");
  if (update > 0) {
    std::cout << "opening update: " << update / TheoreticalSeconds()
              << "x of size / (3 x rate) = " << TheoreticalSeconds() << " s (goal: within 1.3x)\n";
    if (raw > 0) std::cout << "opening update: " << update / raw << "x of three raw blocking fetchers\n";
  }
  benchmark::Shutdown();
  return 0;
}
