// Reading, indexing and writing a full catalogue of 5,000 bundles and 200,000 assets (and twice
// and four times that), against a baseline that only cuts the same text into fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/full_manifest.h"
#include "ratio_reporter.h"

namespace {

constexpr int kBundles = 5000;
constexpr int kAssetsPerBundle = 40;

std::string MakeCatalogue(int scale) {
  std::string text;
  int bundles = kBundles * scale;
  char buffer[64];
  for (int b = 0; b < bundles; ++b) {
    std::snprintf(buffer, sizeof buffer, "bundle_%06d", b);
    std::string name = buffer;
    text += name + "=Assets/HotRes/Content/" + name + "/=" + std::to_string(b % 120) + "=";
    for (int a = 0; a < kAssetsPerBundle; ++a) {
      std::snprintf(buffer, sizeof buffer, "%sitem_%06d_%02d", a ? "," : "", b, a);
      text += buffer;
    }
    text += "=";
    if (b > 0) text += "bundle_000000";
    if (b > 1) text += ",bundle_000001";
    std::snprintf(buffer, sizeof buffer, "=%d==.prefab=%032X=True\n", 100 + b % 900, b * 2654435761u);
    text += buffer;
  }
  text += "I:";
  for (int i = 0; i < bundles / 10; ++i)
    text += (i ? "|icon_" : "icon_") + std::to_string(i) + ".png,128,128,1,0";
  text += "\n";
  return text;
}

const std::string& Catalogue(int scale) {
  static std::map<int, std::string> texts;
  auto& text = texts[scale];
  if (text.empty()) text = MakeCatalogue(scale);
  return text;
}

// Baseline: lines with std::getline, fields and list items as std::string_view cuts.
void BM_SplitOnly(benchmark::State& state) {
  const std::string& text = Catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    std::string line;
    std::size_t pieces = 0;
    while (std::getline(in, line)) {
      std::string_view rest(line);
      while (true) {
        std::size_t eq = rest.find('=');
        std::string_view field = rest.substr(0, eq);
        for (std::size_t start = 0;;) {
          std::size_t comma = field.find(',', start);
          benchmark::DoNotOptimize(field.substr(start, comma - start).size());
          ++pieces;
          if (comma == std::string_view::npos) break;
          start = comma + 1;
        }
        if (eq == std::string_view::npos) break;
        rest.remove_prefix(eq + 1);
      }
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadAndIndex(benchmark::State& state) {
  const std::string& text = Catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    auto manifest = std::make_unique<TorvikHot::AssetsRes::FullManifest>();
    manifest->ReadFrom(in);
    benchmark::DoNotOptimize(manifest->GetABIndexer("item_000003_07.prefab"));
    state.PauseTiming();  // freeing the catalogue is not part of reading it
    manifest.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The two steps of the above apart, to see which one costs.
void BM_ReadOnly(benchmark::State& state) {
  const std::string& text = Catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    auto manifest = std::make_unique<TorvikHot::AssetsRes::FullManifest>();
    manifest->ReadFrom(in);
    benchmark::DoNotOptimize(manifest->Count());
    state.PauseTiming();
    manifest.reset();
    state.ResumeTiming();
  }
}

void BM_IndexOnly(benchmark::State& state) {
  TorvikHot::AssetsRes::FullManifest manifest;
  std::istringstream in(Catalogue(static_cast<int>(state.range(0))));
  manifest.ReadFrom(in);
  auto first = manifest.GetABs().front();
  for (auto _ : state) {
    manifest.InternalAddAB(first);  // drops the index
    benchmark::DoNotOptimize(manifest.GetABIndexer("item_000003_07.prefab"));
  }
}

// A sink that only counts: the write is measured, not the growth of a 14 MB string (whose
// fresh pages the allocator hands out differently at each size).
struct CountingBuffer : std::streambuf {
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return traits_type::not_eof(c);
  }
  std::size_t bytes = 0;
};

void BM_Write(benchmark::State& state) {
  TorvikHot::AssetsRes::FullManifest manifest;
  std::istringstream in(Catalogue(static_cast<int>(state.range(0))));
  manifest.ReadFrom(in);
  CountingBuffer sink;
  std::ostream out(&sink);
  for (auto _ : state) {
    manifest.WriteTo(out);
    benchmark::DoNotOptimize(sink.bytes);
  }
}

BENCHMARK(BM_SplitOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndIndex)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  auto run = [](const char* name, int scale) { return std::string(name) + "/" + std::to_string(scale); };
  for (int scale : {1, 2, 4})
    ratios.push_back({.label = "read+index / split-only, " + std::to_string(scale) + "x (" +
                               std::to_string(kBundles * scale) + " bundles, " +
                               std::to_string(kBundles * scale * kAssetsPerBundle) + " assets)",
                      .run = run("BM_ReadAndIndex", scale),
                      .baseline = run("BM_SplitOnly", scale),
                      .goal = 2.0});
  // Growth against 1x: linear work reads 2.00 and 4.00.
  for (const char* name : {"BM_SplitOnly", "BM_ReadAndIndex", "BM_ReadOnly", "BM_IndexOnly", "BM_Write"})
    for (int scale : {2, 4})
      ratios.push_back({.label = std::string(name) + " " + std::to_string(scale) +
                                 "x / 1x (linear: " + std::to_string(scale) + ".00)",
                        .run = run(name, scale),
                        .baseline = run(name, 1)});
  return bench::Main(argc, argv, ratios);
}
