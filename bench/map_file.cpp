// Loading a 1200 x 1200 world map from its cache file (5.76 MB of cell words in one MS-NRBF
// stream) against the floor for the same work: reading the same file and one memcpy of its words
// into a word array.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "worldmap/terrain_map_data.h"

namespace {

constexpr std::int32_t kSide = 1200;

// Ground with patches of high and low land, roads, water and decorations, as a map holds them.
std::vector<std::uint32_t> RealisticWords() {
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> kind(0, 99);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(kSide) * kSide);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::uint32_t w = 0;
    const int k = kind(random);
    TerrainMapData::_DES_THEME.Set(w, static_cast<std::uint32_t>(k % 3));
    TerrainMapData::_DES_TERRAIN_TYPE.Set(w, k < 70 ? 1 : k < 80 ? 2 : k < 90 ? 0 : 3);
    TerrainMapData::_DES_DATA.Set(w, static_cast<std::uint32_t>(k % 16));
    if (k > 95) TerrainMapData::_DES_DECORATE_ID.Set(w, static_cast<std::uint32_t>(k));
    words[i] = w;
  }
  return words;
}

struct Fixture {
  testsupport::TempDir dir;
  std::string path;
  Fixture() {
    engine::Application::setPersistentDataPath(dir.str());
    path = TerrainMapData::CachePath("map");
    const std::string bytes = TerrainMapData(kSide, kSide, RealisticWords()).Encode();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

Fixture& Files() {
  static Fixture* f = new Fixture;
  return *f;
}

void BM_ReadFileAndMemcpy(benchmark::State& state) {
  const std::string& path = Files().path;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kSide) * kSide);
    // The words end the stream, before its one end byte.
    std::memcpy(words.data(), bytes.data() + bytes.size() - 1 - words.size() * 4, words.size() * 4);
    benchmark::DoNotOptimize(words.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * 4);
}

void BM_TryLoadBinaryData(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    auto map = TerrainMapData::TryLoadBinaryData("map");
    if (!map) state.SkipWithError("the map did not load");
    benchmark::DoNotOptimize(map.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * 4);
}

BENCHMARK(BM_ReadFileAndMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TryLoadBinaryData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "map load from cache / file read + memcpy, 1200 x 1200",
                       .run = "BM_TryLoadBinaryData",
                       .baseline = "BM_ReadFileAndMemcpy",
                       .goal = 1.3}});
}
