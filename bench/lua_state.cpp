// Cost of a new bound script state (paid at every sign-on attempt) and of one call into a
// script function: a bare lua_pcall of an empty function is the baseline for the handle path.
#include "platform/lua/lua_state.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>

#include "platform/core/main_thread.h"
#include "ratio_reporter.h"

namespace {

using namespace engine::lua;

int Nothing(CallContext&) { return 0; }

// About as many classes as the three registration lists hold, each with a few members.
void RegisterManyClasses(ClassRegistry& r) {
  for (int i = 0; i < 267; ++i) {
    auto c = r.StaticClass("Bench.Ns" + std::to_string(i % 7) + ".Class" + std::to_string(i));
    if (i % 7 != 0) c.Base("Bench.Ns0.Class0");
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) c.Method(name, &Nothing);
    c.Property("p", &Nothing, &Nothing).Property("q", &Nothing);
  }
}

void BM_CreateAndBindState(benchmark::State& s) {
  engine::MainThread::BindToCurrentThread();
  for (auto _ : s) {
    LuaState state;
    state.OpenLibraries();
    state.Register({&RegisterManyClasses});
    benchmark::DoNotOptimize(state.L());
  }
}
BENCHMARK(BM_CreateAndBindState)->Unit(benchmark::kMicrosecond);

void BM_BarePcall(benchmark::State& s) {
  LuaState state;
  state.OpenLibraries();
  lua_State* L = state.L();
  luaL_dostring(L, "function empty() end");
  lua_getglobal(L, "empty");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : s) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pcall(L, 0, 0, 0);
  }
}
BENCHMARK(BM_BarePcall);

void BM_HandleCallWithTable(benchmark::State& s) {
  engine::MainThread::BindToCurrentThread();
  LuaState state;
  state.OpenLibraries();
  state.DoString("function empty(self) end t = {}", "bench");
  LuaFunction function = state.GetFunction("empty");
  LuaTable table = state.GetTable("t");
  for (auto _ : s) benchmark::DoNotOptimize(function.CallWith(table));
}
BENCHMARK(BM_HandleCallWithTable);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "handle call / bare lua_pcall",
                       .run = "BM_HandleCallWithTable",
                       .baseline = "BM_BarePcall"}});
}
