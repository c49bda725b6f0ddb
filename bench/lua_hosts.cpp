// Per-frame cost of 1,000 script hosts calling their module's "Update" (the engine's per-frame
// step over the hosts), against 1,000 bare lua_pcalls of an empty function in the same state;
// and the cost of a new bound script state (paid at every sign-on attempt). Goal: hosts / bare
// at most 1.5x.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "platform/core/main_thread.h"
#include "platform/scene/scene_runtime.h"
#include "support/frame_driver.h"

namespace {

constexpr int kHosts = 1000;

class OneBundle : public ScriptBundleSource {
 public:
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(const std::string&) override {
    return std::vector<std::pair<std::string, std::string>>{
        {"assets/lua2/bench.txt", "local M = {} function M.Update(self) end return M"},
        {"assets/lua2/utils/luadata.txt", "return {}"}};
  }
  void UnloadBundle(const std::string&) override {}
};

LuaManager& ReadyManager(OneBundle& bundle) {
  LuaManager::SetBundleSource(&bundle);
  LuaManager::ClearInstance();
  LuaManager& m = LuaManager::Instance();
  m.StartInit();
  m.LoadLuaBundle("lua");
  m.Initiate();
  return m;
}

void BM_HostsUpdate(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  ReadyManager(bundle);
  for (int i = 0; i < kHosts; ++i) {
    auto* go = engine::GameObject::Create("host");
    go->SetActive(false);
    go->AddComponent<LuaBehaviour>()->lua = "bench";
    go->SetActive(true);
  }
  driver.Step();  // Start
  for (auto _ : s) engine::SceneRuntime::RunUpdates();
  s.SetItemsProcessed(s.iterations() * kHosts);
  testsupport::FrameDriver::ResetWorld();
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_HostsUpdate)->Unit(benchmark::kMicrosecond);

void BM_BarePcalls(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  LuaManager& m = ReadyManager(bundle);
  lua_State* L = m.GetMainState()->L();
  luaL_dostring(L, "function empty() end");
  lua_getglobal(L, "empty");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : s)
    for (int i = 0; i < kHosts; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pcall(L, 0, 0, 0);
    }
  s.SetItemsProcessed(s.iterations() * kHosts);
  m.DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_BarePcalls)->Unit(benchmark::kMicrosecond);

// ClearInstance, Instance, StartInit: a new state with every registration list bound.
void BM_CreateAndRegisterState(benchmark::State& s) {
  for (auto _ : s) {
    LuaManager::ClearInstance();
    LuaManager& m = LuaManager::Instance();
    m.StartInit();
    benchmark::DoNotOptimize(m.CanLoad());
  }
  LuaManager::Instance().DestroyLuaState();
}
BENCHMARK(BM_CreateAndRegisterState)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::BindToCurrentThread();
  Logger::SetDebug(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto bare = reporter.times.find("BM_BarePcalls");
  auto hosts = reporter.times.find("BM_HostsUpdate");
  if (bare != reporter.times.end() && hosts != reporter.times.end() && bare->second > 0)
    std::printf("1,000 hosts' Update / 1,000 bare lua_pcalls: %.2fx (goal: at most 1.5x)\n",
                hosts->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
