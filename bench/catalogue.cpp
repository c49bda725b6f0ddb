// Reading, indexing and writing a full catalogue of 5,000 bundles and 200,000 assets (and twice
// and four times that), against a baseline that only cuts the same text into fields.
//
// The production path (BM_FileRead*) reads a catalogue file as the client does, with asset names
// of realistic length (past the small-string buffer), parses, indexes and frees it, against a
// baseline that reads the same file and only cuts it into fields. Both count the instructions
// they retire per iteration (user space, perf_event_open), which the shared machine's load does
// not disturb. Also the peak memory of a loaded 200,000-asset catalogue against its file size.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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
// Cuts one catalogue line into its "="-separated fields and their ","-separated pieces, as the
// reader must at the least; the number of pieces.
inline std::size_t CutFields(std::string_view line) {
  std::size_t pieces = 0;
  while (true) {
    std::size_t eq = line.find('=');
    std::string_view field = line.substr(0, eq);
    for (std::size_t start = 0;;) {
      std::size_t comma = field.find(',', start);
      benchmark::DoNotOptimize(field.substr(start, comma - start).size());
      ++pieces;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (eq == std::string_view::npos) break;
    line.remove_prefix(eq + 1);
  }
  return pieces;
}

void BM_SplitOnly(benchmark::State& state) {
  const std::string& text = Catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    std::string line;
    std::size_t pieces = 0;
    while (std::getline(in, line)) pieces += CutFields(line);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Realistic asset names: "textures/ui/icons/icon_000042_07.png" and the like, 30-40 bytes.
std::string MakeRealisticCatalogue(int scale) {
  static const char* kFolders[] = {"textures/ui/icons/", "prefabs/buildings/city/", "audio/sfx/battle/",
                                   "materials/world/terrain/"};
  static const char* kExtensions[] = {".png", ".prefab", ".wav", ".mat"};
  std::string text;
  char buffer[96];
  for (int b = 0; b < kBundles * scale; ++b) {
    std::snprintf(buffer, sizeof buffer, "content_bundle_%06d", b);
    std::string name = buffer;
    text += name + "=Assets/HotRes/Content/" + name + "/=" + std::to_string(b % 120) + "=";
    for (int a = 0; a < kAssetsPerBundle; ++a) {
      std::snprintf(buffer, sizeof buffer, "%s%sasset_%06d_%02d%s", a ? "," : "", kFolders[a % 4], b, a,
                    kExtensions[a % 4]);
      text += buffer;
    }
    text += "=";
    if (b > 0) text += "content_bundle_000000";
    std::snprintf(buffer, sizeof buffer, "=%d===%032X=True\n", 100 + b % 900, b * 2654435761u);
    text += buffer;
  }
  return text;
}

// The realistic catalogue of that scale as a file (written once per run).
const std::string& CatalogueFile(int scale) {
  static std::map<int, std::string> paths;
  auto& path = paths[scale];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("torvik_bench_catalogue_" + std::to_string(getpid()) + "_" + std::to_string(scale)))
               .string();
    std::ofstream(path, std::ios::binary) << MakeRealisticCatalogue(scale);
  }
  return path;
}

void RemoveCatalogueFiles() {
  for (int scale : {1, 2, 4}) {
    std::error_code ignored;
    std::filesystem::remove(
        std::filesystem::temp_directory_path() /
            ("torvik_bench_catalogue_" + std::to_string(getpid()) + "_" + std::to_string(scale)),
        ignored);
  }
}

// Instructions retired in user space by this thread; -1 when the kernel refuses the counter.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  long long Read() const {
    long long value = -1;
    if (fd_ < 0 || read(fd_, &value, sizeof value) != sizeof value) return -1;
    return value;
  }

 private:
  int fd_ = -1;
};

// Runs `body` per iteration and reports its instructions per iteration as a counter.
template <class F>
void CountedLoop(benchmark::State& state, F&& body) {
  InstructionCounter counter;
  const long long start = counter.Read();
  for (auto _ : state) body();
  const long long end = counter.Read();
  if (start >= 0 && end >= start)
    state.counters["instructions"] =
        benchmark::Counter(static_cast<double>(end - start) / static_cast<double>(state.iterations()));
}

// The whole file in one read into a string of its size.
std::string ReadFile(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    text.resize(static_cast<std::size_t>(std::filesystem::file_size(path)));
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
  }
  return text;
}

// Baseline of the production path: the whole file read, cut into lines, fields and list items.
void BM_FileSplitOnly(benchmark::State& state) {
  const std::string& path = CatalogueFile(static_cast<int>(state.range(0)));
  CountedLoop(state, [&] {
    std::string text = ReadFile(path);
    std::size_t pieces = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      pieces += CutFields(line);
    }
    benchmark::DoNotOptimize(pieces);
  });
}

// The client's path: read the file, parse, index (first lookup) and free.
void BM_FileReadAndIndex(benchmark::State& state) {
  const std::string& path = CatalogueFile(static_cast<int>(state.range(0)));
  CountedLoop(state, [&] {
    auto manifest = TorvikHot::AssetsRes::FullManifest::Read(path);
    benchmark::DoNotOptimize(manifest->GetABIndexer("asset_000003_07.mat"));
  });
}

// Peak resident memory of a child that only loads and indexes the 1x catalogue, less the peak
// of a child that reads nothing: what a loaded catalogue costs. In megabytes; 0 if it fails.
double LoadedCataloguePeakMegabytes(bool load) {
  const std::string& path = CatalogueFile(1);
  int fds[2];
  if (pipe(fds) != 0) return 0;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::shared_ptr<TorvikHot::AssetsRes::FullManifest> manifest;
    if (load) {
      manifest = TorvikHot::AssetsRes::FullManifest::Read(path);
      benchmark::DoNotOptimize(manifest->GetABIndexer("asset_000003_07.mat"));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long kilobytes = usage.ru_maxrss;
    (void)!write(fds[1], &kilobytes, sizeof kilobytes);
    _exit(0);
  }
  close(fds[1]);
  long kilobytes = 0;
  if (read(fds[0], &kilobytes, sizeof kilobytes) != sizeof kilobytes) kilobytes = 0;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return static_cast<double>(kilobytes) / 1024.0;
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
BENCHMARK(BM_FileSplitOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReadAndIndex)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Written before any case runs, so that no case times (or counts) making them.
  for (int scale : {1, 2, 4}) CatalogueFile(scale);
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
  for (int scale : {1, 2, 4})
    ratios.push_back({.label = "file read+parse+index+free / file split-only, realistic names, " +
                               std::to_string(scale) + "x",
                      .run = run("BM_FileReadAndIndex", scale),
                      .baseline = run("BM_FileSplitOnly", scale),
                      .goal = scale == 1   ? 2.5
                              : scale == 4 ? 5.0
                                           : 0.0});
  for (const char* name : {"BM_FileSplitOnly", "BM_FileReadAndIndex"})
    for (int scale : {2, 4})
      ratios.push_back({.label = std::string(name) + " " + std::to_string(scale) +
                                 "x / 1x (linear: " + std::to_string(scale) + ".00)",
                        .run = run(name, scale),
                        .baseline = run(name, 1)});
  const int result = bench::Main(argc, argv, ratios, [](const bench::RatioReporter&) {
    const double file = static_cast<double>(std::filesystem::file_size(CatalogueFile(1))) / (1024.0 * 1024.0);
    const double loaded = LoadedCataloguePeakMegabytes(true) - LoadedCataloguePeakMegabytes(false);
    std::printf("\nLoaded catalogue of %d assets: peak memory %.1f MB for a %.1f MB file (%.2fx)\n",
                kBundles * kAssetsPerBundle, loaded, file, file > 0 ? loaded / file : 0.0);
  });
  RemoveCatalogueFiles();
  return result;
}
