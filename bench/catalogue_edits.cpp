// Removing many records from the catalogues: RefrshSave of 100,000 local records of which half
// changed, the first-launch derivation of the local catalogue from a package catalogue whose one
// local-only record depends on all 100,000 others, and removing every item of a sign-on catalogue
// one at a time. Each against reading the same catalogue once in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/full_manifest.h"
#include "assets/my_manifest.h"
#include "assets/res_manager.h"
#include "platform/core/application.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"

namespace {

using TorvikHot::AssetsRes::FullManifest;

constexpr int kRecords = 100000;

std::string Name(int b) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "bundle_%06d", b);
  return buffer;
}

// One record line; `salt` changes the hash.
std::string Record(int b, unsigned salt, const std::string& dependencies = {}) {
  std::string name = Name(b);
  char tail[96];
  std::snprintf(tail, sizeof tail, "=%d==.prefab=%032X=True\n", 100 + b % 900, b * 2654435761u + salt);
  return name + "=Assets/HotRes/Content/" + name + "/=" + std::to_string(b % 120) + "=a_" +
         std::to_string(b) + ",b_" + std::to_string(b) + ",c_" + std::to_string(b) + "=" + dependencies +
         tail;
}

// Every record; with `changeHalf` every second record has another hash.
std::string Catalogue(bool changeHalf) {
  std::string text;
  for (int b = 0; b < kRecords; ++b) text += Record(b, changeHalf && b % 2 ? 7u : 0u);
  text += "I:icon_0.png,128,128,1,0\n";
  return text;
}

// The package catalogue: the records plus the local-only "city" that depends on all of them.
std::string PackageCatalogue() {
  std::string dependencies;
  for (int b = 0; b < kRecords; ++b) dependencies += (b ? "," : "") + Name(b);
  std::string text = Catalogue(false);
  text.insert(0, "city=Assets/HotRes/City/=20=City.unity=" + dependencies + "=10===" + std::string(32, 'C') +
                     "=True\n");
  return text;
}

const std::string& Text(int which) {
  static std::map<int, std::string> texts;
  auto& text = texts[which];
  if (text.empty()) text = which == 0 ? Catalogue(false) : which == 1 ? Catalogue(true) : PackageCatalogue();
  return text;
}

std::unique_ptr<FullManifest> Read(const std::string& text) {
  std::istringstream in(text);
  auto manifest = std::make_unique<FullManifest>();
  manifest->ReadFrom(in);
  return manifest;
}

// Baseline: reading the local catalogue once.
void BM_ReadOnce(benchmark::State& state) {
  for (auto _ : state) {
    auto manifest = Read(Text(0));
    benchmark::DoNotOptimize(manifest->Count());
    state.PauseTiming();
    manifest.reset();
    state.ResumeTiming();
  }
}

void BM_RefrshSaveHalfRemoved(benchmark::State& state) {
  testsupport::TempDir dir;
  const std::string path = (dir / "manifest_").string();
  auto fresh = Read(Text(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto local = Read(Text(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(local->RefrshSave(*fresh, path));
    state.PauseTiming();
    if (local->Count() != kRecords / 2) state.SkipWithError("wrong record count");
    local.reset();
    state.ResumeTiming();
  }
}

// Baseline of the boot case: reading the package catalogue once.
void BM_ReadPackageOnce(benchmark::State& state) {
  for (auto _ : state) {
    auto manifest = Read(Text(2));
    benchmark::DoNotOptimize(manifest->Count());
    state.PauseTiming();
    manifest.reset();
    state.ResumeTiming();
  }
}

// First launch: no "manifest_", so the local catalogue is the package one without "city" and
// everything it depends on.
void BM_BootDeriveLocal(benchmark::State& state) {
  testsupport::TempDir dir;
  engine::Application::setPersistentDataPath((dir / "persistent").string());
  engine::Application::setDataPath((dir / "game.apk").string());
  std::shared_ptr<FullManifest> package = Read(Text(2));
  for (auto _ : state) {
    state.PauseTiming();
    ResManager::ResetForTests();
    ResManager::SetInpackManifest(package);
    state.ResumeTiming();
    auto local = ResManager::GetManifest();
    benchmark::DoNotOptimize(local.get());
    state.PauseTiming();
    if (!local || local->Count() != 0) state.SkipWithError("wrong record count");
    local.reset();
    ResManager::ResetForTests();
    state.ResumeTiming();
  }
  engine::Application::Reset();
}

std::string SignOnText() {
  std::string text;
  for (int b = 0; b < kRecords; ++b) text += Name(b) + ",,5,120,," + std::string(32, 'a' + b % 26) + "=";
  return text;
}

// Baseline: reading the sign-on catalogue once.
void BM_ReadSignOnOnce(benchmark::State& state) {
  const std::string text = SignOnText();
  for (auto _ : state) benchmark::DoNotOptimize(MyManifest::ReadFromText(text));
}

void BM_SignOnRemoveEach(benchmark::State& state) {
  const std::string text = SignOnText();
  for (auto _ : state) {
    state.PauseTiming();
    auto manifest = MyManifest::ReadFromText(text);
    state.ResumeTiming();
    for (int b = 0; b < kRecords; ++b) manifest->Remove(Name(b));
    benchmark::DoNotOptimize(manifest->bundleHashMap.size());
  }
}

BENCHMARK(BM_ReadOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefrshSaveHalfRemoved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackageOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootDeriveLocal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSignOnOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignOnRemoveEach)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  auto against = [](const char* work, const char* base) {
    return bench::Ratio{
        .label = std::string(work) + " / " + base, .run = work, .baseline = base, .goal = 2.0};
  };
  return bench::Main(argc, argv,
                     {against("BM_RefrshSaveHalfRemoved", "BM_ReadOnce"),
                      against("BM_BootDeriveLocal", "BM_ReadPackageOnce"),
                      against("BM_SignOnRemoveEach", "BM_ReadSignOnOnce")});
}
