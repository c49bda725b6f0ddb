#include "platform/lua/host_frame_batch.h"

#include <lua.hpp>

#include "platform/core/log.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_state_core.h"

namespace engine::lua {
namespace {

// The one run going on (runs do not nest: a runner inside a run refuses to queue).
HostFrameBatch* runningBatch = nullptr;
std::uint64_t runningRun = 0;

// Arguments: the traceback handler and the error reporter. Each entry i of a run is the pair
// run[2i-1] (the function, or false when the host is not to be called) and run[2i] (its self).
constexpr const char* kDispatcher = R"(local traceback, report = ...
local xpcall = xpcall
return function(run, n)
  for i = 1, n + n, 2 do
    local f = run[i]
    if f then
      local ok, message = xpcall(f, traceback, run[i + 1])
      if not ok then report(message) end
    end
  end
end)";

// Logs a host's error as a single protected call does.
int ReportError(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  Debug::LogError(message ? message : "Lua error (not a string)");
  return 0;
}

}  // namespace

HostFrameBatch::~HostFrameBatch() {
  if (runningBatch == this) runningBatch = nullptr;
}

HostFrameBatch* HostFrameBatch::Main() {
  LuaState* main = LuaClient::MainState();
  if (main == nullptr) return nullptr;
  StateCore* core = main->core().get();
  if (core->L == nullptr) return nullptr;
  if (!core->hostBatch) core->hostBatch = std::make_unique<HostFrameBatch>(core);
  return core->hostBatch.get();
}

bool HostFrameBatch::Queue(const SelfCall& call, bool due, Slot& slot) {
  if (runningBatch == this) return false;
  slot.run = nextRun_;
  slot.index = static_cast<int>(calls_.size());
  slot.due = due;
  calls_.push_back(call);
  slots_.push_back(&slot);
  return true;
}

bool HostFrameBatch::EnsureDispatcher() {
  lua_State* L = core_->L;
  if (dispatcherRef_ != LUA_NOREF) return true;
  if (luaL_loadbuffer(L, kDispatcher, std::char_traits<char>::length(kDispatcher), "=host dispatcher") != 0) {
    Debug::LogError(lua_tostring(L, -1) ? lua_tostring(L, -1) : "host dispatcher does not compile");
    lua_pop(L, 1);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  lua_pushcfunction(L, ReportError);
  if (lua_pcall(L, 2, 1, 0) != 0) {
    Debug::LogError(lua_tostring(L, -1) ? lua_tostring(L, -1) : "host dispatcher failed");
    lua_pop(L, 1);
    return false;
  }
  dispatcherRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_newtable(L);
  runTableRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  return true;
}

// Expects the run table on top of the stack.
void HostFrameBatch::SetEntry(int index, const SelfCall& call, bool due) {
  lua_State* L = core_->L;
  const int at = 2 * index + 1;
  if (due && call.valid() && call.core == core_ && core_->Alive(call.generation)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, call.function);
    lua_rawseti(L, -2, at);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call.self);
    lua_rawseti(L, -2, at + 1);
  } else {
    lua_pushboolean(L, 0);
    lua_rawseti(L, -2, at);
  }
}

void HostFrameBatch::Run(FrameStep step) {
  (void)step;  // the queued calls are already the step's
  std::vector<SelfCall> calls = std::move(calls_);
  std::vector<Slot*> slots = std::move(slots_);
  calls_.clear();
  slots_.clear();
  const std::uint64_t run = nextRun_++;
  lua_State* L = core_->L;
  if (calls.empty() || L == nullptr) return;
  RequireMainThread("LuaFunction.Call()");
  if (!lua_checkstack(L, 8) || !EnsureDispatcher()) return;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, dispatcherRef_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, runTableRef_);
  const int n = static_cast<int>(calls.size());
  for (int i = 0; i < n; ++i)
    SetEntry(i, calls[static_cast<std::size_t>(i)], slots[static_cast<std::size_t>(i)]->due);
  // Entries of a longer earlier run would keep their tables alive.
  for (int i = 2 * n + 1; i <= filled_; ++i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  filled_ = 2 * n;
  lua_pushinteger(L, n);
  runningBatch = this;
  runningRun = run;
  const int status = lua_pcall(L, 2, 0, top + 1);
  runningBatch = nullptr;
  runningRun = 0;
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    Debug::LogError(message ? message : "Lua error (not a string)");
  }
  lua_settop(L, top);
}

void HostFrameBatch::Retarget(const Slot& slot, const SelfCall& call) {
  HostFrameBatch* batch = runningBatch;
  if (batch == nullptr || slot.run != runningRun || slot.index < 0) return;
  lua_State* L = batch->core_->L;
  if (L == nullptr || !lua_checkstack(L, 3)) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, batch->runTableRef_);
  batch->SetEntry(slot.index, call, slot.due);
  lua_pop(L, 1);
}

}  // namespace engine::lua
