// Applying a BSDIFF40 patch to a 64 MiB bundle against Debian's bspatch on the same files, and the
// MD5 of a 256 MiB file against md5sum, each pair in the same run. The data is generated in a
// temporary folder at start: an old file of mixed text and binary, a new file with sparse edits
// and inserted chunks as a rebuilt bundle has them, and the patch between them made by bsdiff.
// The peak memory of one patch application is measured in a fresh process of this program and
// printed with bspatch's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "assets/bs_diff_patch.h"
#include "assets/checked_file.h"
#include "content/run_program.h"
#include "ratio_reporter.h"
#include "support/bsdiff_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOldSize = 64u << 20;
constexpr std::size_t kMd5Size = 256u << 20;

// xorshift: fast repeatable bytes, so generating 320 MiB takes a moment only.
struct Bytes {
  std::uint64_t state;
  std::uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  void Fill(char* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char>(Next() >> 56);
  }
};

// Bundle-like content: runs of repeated text records between blocks of incompressible bytes.
std::string OldFile() {
  std::string data(kOldSize, '\0');
  Bytes random{0x9E3779B97F4A7C15ull};
  std::size_t at = 0;
  int record = 0;
  while (at < data.size()) {
    if (record % 3 == 0) {
      std::size_t n = std::min<std::size_t>(48 * 1024, data.size() - at);
      random.Fill(&data[at], n);
      at += n;
    } else {
      std::string text = "Assets/HotRes/UI/panel_" + std::to_string(record) +
                         ".prefab,width=" + std::to_string(record * 7 % 1024) + ",visible=true\n";
      for (int i = 0; i < 400 && at < data.size(); ++i)
        for (char c : text)
          if (at < data.size()) data[at++] = c;
    }
    ++record;
  }
  return data;
}

// A rebuilt bundle: every 4 MiB of the old file a few changed bytes every 64 KiB, a fresh 32 KiB
// insert and 16 KiB of the old file left out.
std::string NewFile(const std::string& old) {
  constexpr std::size_t kRun = (4u << 20) - (16u << 10), kInsert = 32u << 10, kSkip = 16u << 10;
  Bytes random{42};
  std::string out;
  out.reserve(old.size() + old.size() / 128);
  for (std::size_t oldPos = 0; oldPos < old.size(); oldPos += kRun + kSkip) {
    const std::size_t run = std::min(kRun, old.size() - oldPos);
    std::size_t start = out.size();
    out.append(old, oldPos, run);
    for (std::size_t i = 1000; i < run; i += 64 * 1024)
      for (std::size_t k = 0; k < 16 && i + k < run; ++k)
        out[start + i + k] = static_cast<char>(random.Next());
    std::string insert(kInsert, '\0');
    random.Fill(insert.data(), insert.size());
    out += insert;
  }
  return out;
}

struct Data {
  testsupport::TempDir dir;
  fs::path old = dir / "old", patch = dir / "patch", expected = dir / "expected", big = dir / "big";
  std::string expectedMd5;

  Data() {
    std::cerr << "generating data in " << dir.str() << "\n";
    const std::string oldBytes = OldFile();
    testsupport::WriteFile(old, oldBytes);
    testsupport::WriteFile(expected, NewFile(oldBytes));
    std::cerr << "making the patch with bsdiff (about a minute)\n";
    testsupport::RunBsdiff(old, expected, patch);
    std::cerr << "old " << fs::file_size(old) << " B, new " << fs::file_size(expected) << " B, patch "
              << fs::file_size(patch) << " B\n";
    std::ofstream out(big, std::ios::binary);
    std::string block(1 << 20, '\0');
    Bytes random{7};
    for (std::size_t written = 0; written < kMd5Size; written += block.size()) {
      random.Fill(block.data(), block.size());
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
};

Data& Shared() {
  static Data data;
  return data;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  return testsupport::ReadFile(a) == testsupport::ReadFile(b);
}

void BM_PatchBspatch(benchmark::State& state) {
  Data& d = Shared();
  const fs::path out = d.dir / "bspatch-out";
  for (auto _ : state)
    if (content::RunProgram({"bspatch", d.old.string(), out.string(), d.patch.string()}).exitCode != 0)
      state.SkipWithError("bspatch failed");
  if (!SameFile(out, d.expected)) state.SkipWithError("bspatch gave other bytes");
}

void BM_PatchApplyFile(benchmark::State& state) {
  Data& d = Shared();
  const fs::path out = d.dir / "apply-out";
  for (auto _ : state) TorvikHot::BSDiffPatch::ApplyFile(d.old.string(), d.patch.string(), out.string());
  if (!SameFile(out, d.expected)) state.SkipWithError("the patch gave other bytes");
}

void BM_Md5sum(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state)
    if (content::RunProgram({"md5sum", d.big.string()}).exitCode != 0) state.SkipWithError("md5sum failed");
}

void BM_FileMd5(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(TorvikHot::AssetsRes::FileMd5(d.big.string()));
}

BENCHMARK(BM_PatchBspatch)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchApplyFile)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5sum)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileMd5)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// In a fresh process: the resident size just before applying and the peak during it.
int PeakChild(char** argv) {
  const long before = StatusKb("VmRSS:");
  TorvikHot::BSDiffPatch::ApplyFile(argv[2], argv[3], argv[4]);
  std::ofstream(argv[5]) << before << " " << StatusKb("VmHWM:") << "\n";
  return 0;
}

// Peak resident kilobytes of a child process, from wait4.
long ChildPeakKb(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

void PrintPeakMemory() {
  Data& d = Shared();
  const fs::path figures = d.dir / "peak";
  long bspatch =
      ChildPeakKb({"bspatch", d.old.string(), (d.dir / "peak-bspatch").string(), d.patch.string()});
  long self = ChildPeakKb({"/proc/self/exe", "--peak-child", d.old.string(), d.patch.string(),
                           (d.dir / "peak-apply").string(), figures.string()});
  long before = 0, peak = 0;
  std::ifstream(figures) >> before >> peak;
  if (bspatch < 0 || self < 0 || peak <= 0) {
    std::cout << "peak memory: not measured\n";
    return;
  }
  std::cout << "peak memory of one 64 MiB patch: " << (peak - before) / 1024.0 << " MiB above the "
            << before / 1024.0
            << " MiB the process had before (two 1 MiB buffers and three bzip2 decoders, whose "
            << "tables grow with their blocks); bspatch: " << bspatch / 1024.0 << " MiB\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--peak-child") return PeakChild(argv);
  return bench::Main(argc, argv,
                     {{.label = "patch 64 MiB / bspatch",
                       .run = "BM_PatchApplyFile/iterations:1/repeats:5/real_time",
                       .baseline = "BM_PatchBspatch/iterations:1/repeats:5/real_time",
                       .goal = 1.2},
                      {.label = "MD5 of 256 MiB / md5sum",
                       .run = "BM_FileMd5/iterations:1/repeats:5/real_time",
                       .baseline = "BM_Md5sum/iterations:1/repeats:5/real_time",
                       .goal = 1.1}},
                     [](const bench::RatioReporter&) { PrintPeakMemory(); });
}
