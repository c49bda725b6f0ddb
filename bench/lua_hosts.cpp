// Per-frame cost of 1,000 script hosts calling their module's "Update" (the engine's per-frame
// step over the hosts), against 1,000 bare lua_pcalls of an empty function in the same state;
// the engine's step over hosts without "Update" shows what the host call path itself adds. A
// second baseline calls 1,000 closures with their own tables, as the hosts' functions are. Also
// the cost of a new bound script state (paid at every sign-on attempt), with the real export
// table, and the whole frame (every walk over the behaviours) of 1,000 hosts with Update and
// LateUpdate. Goal: the host call path at most 1.5x the bare calls.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "boot/export_table.h"
#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "platform/core/main_thread.h"
#include "platform/scene/scene_runtime.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"

namespace {

constexpr int kHosts = 1000;

class OneBundle : public ScriptBundleSource {
 public:
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(const std::string&) override {
    return std::vector<std::pair<std::string, std::string>>{
        {"assets/lua2/bench.txt", "local M = {} function M.Update(self) end return M"},
        {"assets/lua2/frame.txt",
         "local M = {} function M.Update(self) end function M.LateUpdate(self) end return M"},
        {"assets/lua2/utils/luadata.txt", "return {}"},
        {"assets/lua2/none.txt", "return {}"}};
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

// kHosts inactive objects, each given a host of `module`, then activated.
void MakeHosts(const char* module) {
  for (int i = 0; i < kHosts; ++i) {
    auto* go = engine::GameObject::Create("host");
    go->SetActive(false);
    go->AddComponent<LuaBehaviour>()->lua = module;
    go->SetActive(true);
  }
}

void BM_HostsUpdate(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  ReadyManager(bundle);
  MakeHosts("bench");
  driver.Step();  // Start
  for (auto _ : s) engine::SceneRuntime::RunUpdates();
  s.SetItemsProcessed(s.iterations() * kHosts);
  testsupport::FrameDriver::ResetWorld();
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_HostsUpdate)->Unit(benchmark::kMicrosecond);
// A whole frame step (starts, Update, LateUpdate, frame tasks, end-of-frame destruction) of 1,000
// hosts whose module has Update and LateUpdate: 2,000 script calls.
void BM_HostsWholeFrame(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  ReadyManager(bundle);
  MakeHosts("frame");
  driver.Step();
  for (auto _ : s) driver.Step();
  s.SetItemsProcessed(s.iterations() * kHosts);
  testsupport::FrameDriver::ResetWorld();
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_HostsWholeFrame)->Unit(benchmark::kMicrosecond);
// The same 1,000 hosts with modules that have no "Update": the engine step alone.
void BM_HostsNoUpdate(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  ReadyManager(bundle);
  MakeHosts("none");
  driver.Step();
  for (auto _ : s) engine::SceneRuntime::RunUpdates();
  testsupport::FrameDriver::ResetWorld();
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_HostsNoUpdate)->Unit(benchmark::kMicrosecond);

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
// Second baseline: 1,000 bare calls of 1,000 closures of one compiled chunk, each with its own
// table, as hosts of one module have (each host runs the module anew; the compiled chunk is
// reused, so they share one prototype).
void BM_BareClosures(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  LuaManager& m = ReadyManager(bundle);
  lua_State* L = m.GetMainState()->L();
  luaL_loadstring(L, "local M = {} function M.Update(self) end return M.Update, M");
  std::vector<int> refs;
  for (int i = 0; i < kHosts; ++i) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 2);
    int t = luaL_ref(L, LUA_REGISTRYINDEX);
    int f = luaL_ref(L, LUA_REGISTRYINDEX);
    refs.push_back(f);
    refs.push_back(t);
  }
  lua_pop(L, 1);
  for (auto _ : s)
    for (int i = 0; i < kHosts; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, refs[2 * i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, refs[2 * i + 1]);
      lua_pcall(L, 1, 0, 0);
    }
  s.SetItemsProcessed(s.iterations() * kHosts);
  m.DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_BareClosures)->Unit(benchmark::kMicrosecond);
// For comparison only: 1,000 separately compiled functions. The JIT keeps trying (and failing)
// to trace functions entered from native code when there are many more of them than its
// penalty cache holds, which is why hosts reuse compiled chunks.
void BM_BareDistinct(benchmark::State& s) {
  testsupport::FrameDriver driver;
  OneBundle bundle;
  LuaManager& m = ReadyManager(bundle);
  lua_State* L = m.GetMainState()->L();
  std::vector<int> refs;
  for (int i = 0; i < kHosts; ++i) {
    luaL_dostring(L, "local M = {} function M.Update(self) end return M.Update, M");
    int t = luaL_ref(L, LUA_REGISTRYINDEX);
    int f = luaL_ref(L, LUA_REGISTRYINDEX);
    refs.push_back(f);
    refs.push_back(t);
  }
  for (auto _ : s)
    for (int i = 0; i < kHosts; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, refs[2 * i]);
      lua_rawgeti(L, LUA_REGISTRYINDEX, refs[2 * i + 1]);
      lua_pcall(L, 1, 0, 0);
    }
  s.SetItemsProcessed(s.iterations() * kHosts);
  m.DestroyLuaState();
  LuaManager::SetBundleSource(nullptr);
}
BENCHMARK(BM_BareDistinct)->Unit(benchmark::kMicrosecond);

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
// The same with the game's export table, the list every sign-on attempt binds.
void BM_CreateAndRegisterStateRealExports(benchmark::State& s) {
  BindCustom::Install();
  for (auto _ : s) {
    LuaManager::ClearInstance();
    LuaManager& m = LuaManager::Instance();
    m.StartInit();
    benchmark::DoNotOptimize(m.CanLoad());
  }
  LuaManager::Instance().DestroyLuaState();
  LuaManager::SetExportList(nullptr);
}
BENCHMARK(BM_CreateAndRegisterStateRealExports)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::BindToCurrentThread();
  Logger::SetDebug(false);
  return bench::Main(argc, argv,
                     {{.label = "1,000 hosts' Update step / 1,000 bare lua_pcalls",
                       .run = "BM_HostsUpdate",
                       .baseline = "BM_BarePcalls"},
                      {.label = "host call path (Update step minus the native step) / bare",
                       .run = "BM_HostsUpdate",
                       .baseline = "BM_BarePcalls",
                       .goal = 1.5,
                       .subtract = "BM_HostsNoUpdate"},
                      {.label = "host call path / bare calls of 1,000 closures with tables",
                       .run = "BM_HostsUpdate",
                       .baseline = "BM_BareClosures",
                       .subtract = "BM_HostsNoUpdate"},
                      {.label = "whole frame of 1,000 hosts (Update + LateUpdate) / 1,000 bare lua_pcalls",
                       .run = "BM_HostsWholeFrame",
                       .baseline = "BM_BarePcalls"}});
}
