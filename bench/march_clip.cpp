// Clipping march lines to the view square: PathLineDirect::GetCrossPos over 4,096 lines of other
// players' marches (random ends on a 1200 x 1200 map, heights on every fourth) against a plain
// single-precision Liang-Barsky clipper that writes the same two points with the same heights.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "movement/path_line.h"
#include "ratio_reporter.h"

namespace {

using engine::Vector3;
using MarchSimulator::PathLineDirect;

constexpr int kLines = 4096;
constexpr float kMap = 1200;
constexpr float kView = 40;  // the window side in cells

// Built once from a fixed seed and then shared, so both benchmarks clip identical lines. Starts
// lie on the map, while ends reach up to 150 cells away on each axis and may fall outside it.
const std::vector<PathLineDirect>& Lines() {
  static const std::vector<PathLineDirect> lines = [] {
    std::mt19937 random(20261227);
    std::uniform_real_distribution<float> pos(0, kMap), reach(-150, 150), height(0, 1.5f);
    std::vector<PathLineDirect> list;
    for (int i = 0; i < kLines; ++i) {
      PathLineDirect line;
      const float x = pos(random), z = pos(random);
      const float y = i % 4 == 0 ? height(random) : 0.0f;
      line.MoveFrom({x, 0, z});
      line.MoveTo({x + reach(random), y, z + reach(random)});
      list.push_back(line);
    }
    return list;
  }();
  return lines;
}

// Windows spread over the map, as the camera moves over it.
std::vector<Vector3> Windows() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> pos(0, kMap - kView);
  std::vector<Vector3> windows;
  // A corner is at most 1160, so the 40-cell window stays within the 1200-cell map.
  for (int i = 0; i < 16; ++i) windows.push_back({std::floor(pos(random)), 0, std::floor(pos(random))});
  return windows;
}

// Narrows the part of the line inside the square, t0 to t1 as fractions of its length, edge by
// edge. For x from -10 to 30 with minX 0 and size 40, the left edge gives -10 / -40 = 0.25, so t0
// puts the first point at x = 0; the right edge gives 50 / 40 = 1.25, so t1 stays 1.
bool LiangBarsky(const PathLineDirect& l, float minX, float minZ, float size, Vector3 out[2]) {
  const float dx = l.ToX - l.FromX, dz = l.ToZ - l.FromZ;
  float t0 = 0, t1 = 1;
  const float p[] = {-dx, dx, -dz, dz};
  const float q[] = {l.FromX - minX, minX + size - l.FromX, l.FromZ - minZ, minZ + size - l.FromZ};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: dividing would fail, and the line is either wholly outside it or not
    // limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    // A negative p means the line enters across this edge, a positive one that it leaves.
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  // Equal values pass, so touching a corner counts as a hit; out is written only on a hit.
  if (t0 > t1) return false;
  const float dy = l.DifferentY ? l.ToY - l.FromY : 0.0f;
  out[0] = {l.FromX + t0 * dx, l.FromY + t0 * dy, l.FromZ + t0 * dz};
  out[1] = {l.FromX + t1 * dx, l.FromY + t1 * dy, l.FromZ + t1 * dz};
  return true;
}

template <class Clip>
void RunClip(benchmark::State& state, Clip clip) {
  // Fetched before the timed loop, so generating the data is not measured.
  const auto& lines = Lines();
  const auto windows = Windows();
  int crossed = 0;
  Vector3 out[2];
  for (auto _ : state) {
    for (const Vector3& w : windows) {
      for (const PathLineDirect& line : lines) {
        crossed += clip(line, w.x, w.z, kView, out) ? 1 : 0;
        // Forces the points to be written, which the loop otherwise never reads.
        benchmark::DoNotOptimize(out);
      }
    }
  }
  state.counters["segments/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kLines * static_cast<double>(windows.size()),
      benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(crossed);
}

void BM_LiangBarsky(benchmark::State& state) { RunClip(state, LiangBarsky); }

void BM_GetCrossPos(benchmark::State& state) {
  RunClip(state, [](const PathLineDirect& l, float minX, float minZ, float size, Vector3 out[2]) {
    return l.GetCrossPos(minX, minZ, size, out);
  });
}

BENCHMARK(BM_LiangBarsky)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetCrossPos)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Both runs clip 16 x 4,096 = 65,536 segments per iteration, so their time ratio holds per
  // segment too.
  return bench::Main(argc, argv,
                     {{.label = "GetCrossPos / plain Liang-Barsky, per segment",
                       .run = "BM_GetCrossPos",
                       .baseline = "BM_LiangBarsky",
                       .goal = 1.5}});
}
