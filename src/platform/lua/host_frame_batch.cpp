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
  slot.index = static_cast<int>(queued_.size());
  slot.due = due;
  queued_.push_back(PairOf(call, slot));
  slots_.push_back(&slot);
  return true;
}

HostFrameBatch::Pair HostFrameBatch::PairOf(const SelfCall& call, const Slot& slot) const {
  if (slot.due && call.valid() && call.core == core_ && core_->Alive(call.generation))
    return {call.function, call.self, slot.binding};
  return {};
}

std::uint64_t HostFrameBatch::NewBinding() {
  static std::uint64_t last = 0;
  return ++last;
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
  for (int& ref : runTableRef_) {
    lua_newtable(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  return true;
}

void HostFrameBatch::SetEntry(std::vector<Pair>& written, int index, Pair pair) {
  auto& held = written[static_cast<std::size_t>(index)];
  if (held == pair) return;
  lua_State* L = core_->L;
  const int at = 2 * index + 1;
  if (pair.function >= 0) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, pair.function);
    lua_rawseti(L, -2, at);
    lua_rawgeti(L, LUA_REGISTRYINDEX, pair.self);
    lua_rawseti(L, -2, at + 1);
  } else {
    // The self stays until overwritten: it is not read behind a false.
    lua_pushboolean(L, 0);
    lua_rawseti(L, -2, at);
  }
  held = pair;
}

// The run table keeps last run's values; an entry is written only when it changed, so a frame
// whose hosts are those of the frame before enters the state once and writes nothing. (A value
// kept by reference number stays right while the host's binding is the same: its handles keep
// the references, and releasing them gives the host a new binding.)
void HostFrameBatch::Run(FrameStep step) {
  const std::uint64_t run = nextRun_++;
  lua_State* L = core_->L;
  struct Clear {
    HostFrameBatch* self;
    ~Clear() {
      self->queued_.clear();
      self->slots_.clear();
    }
  } clear{this};
  if (queued_.empty() || L == nullptr) return;
  RequireMainThread("LuaFunction.Call()");
  if (!lua_checkstack(L, 8) || !EnsureDispatcher()) return;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, dispatcherRef_);
  const int which = step == FrameStep::Update ? 0 : 1;
  std::vector<Pair>& written = written_[which];
  lua_rawgeti(L, LUA_REGISTRYINDEX, runTableRef_[which]);
  const int n = static_cast<int>(queued_.size());
  if (written.size() < queued_.size()) written.resize(queued_.size(), Pair{-2, -2, 0});
  for (int i = 0; i < n; ++i) SetEntry(written, i, queued_[static_cast<std::size_t>(i)]);
  // Entries of a longer earlier run would keep their tables alive.
  for (std::size_t i = queued_.size(); i < written.size(); ++i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, static_cast<int>(2 * i + 1));
    lua_pushnil(L);
    lua_rawseti(L, -2, static_cast<int>(2 * i + 2));
  }
  written.resize(queued_.size());
  lua_pushinteger(L, n);
  running_ = which;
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
  std::vector<Pair>& written = batch->written_[batch->running_];
  if (static_cast<std::size_t>(slot.index) >= written.size()) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, batch->runTableRef_[batch->running_]);
  batch->SetEntry(written, slot.index, batch->PairOf(call, slot));
  lua_pop(L, 1);
}

}  // namespace engine::lua
