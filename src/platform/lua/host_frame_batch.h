#pragma once
// The runner of script hosts' per-frame calls: a run of consecutive hosts is stepped from one
// entry into the state. A small dispatcher compiled in the state holds the run's (function, self)
// pairs in one table and calls each through xpcall with the state's traceback handler, so one
// host's error is logged as a single call's would be and the next host still runs.
//
//   batch->Queue(host.updateCall, due, host.slot);   // in the update order
//   batch->Run(FrameStep::Update);                   // one lua_pcall for the whole run
//
// While a run goes on, a host that an earlier host disabled, destroyed, enabled or re-bound
// (a new module) calls Retarget at once: the dispatcher reads its pair only when it gets there.
// Main thread only.
#include <cstdint>
#include <vector>

#include "platform/lua/lua_frame_call.h"
#include "platform/scene/mono_behaviour.h"

namespace engine::lua {

struct StateCore;

class HostFrameBatch final : public FrameBatch {
 public:
  // Kept by each host: where it sits in the run it was queued in, and whether it is due.
  struct Slot {
    std::uint64_t run = 0;
    int index = -1;
    bool due = false;
  };

  explicit HostFrameBatch(StateCore* core) : core_(core) {}
  ~HostFrameBatch();

  // The runner of the main state, made on first use; null when there is no main state.
  static HostFrameBatch* Main();

  // False while this runner is inside a run (a nested frame step): call the host directly then.
  bool Queue(const SelfCall& call, bool due, Slot& slot);
  void Run(FrameStep step) override;
  // A queued host whose call or due state changed during its run (nothing outside it).
  static void Retarget(const Slot& slot, const SelfCall& call);

 private:
  bool EnsureDispatcher();
  void SetEntry(int index, const SelfCall& call, bool due);

  StateCore* core_;
  std::vector<SelfCall> calls_;
  std::vector<Slot*> slots_;
  std::uint64_t nextRun_ = 1;
  int dispatcherRef_ = -2;  // LUA_NOREF
  int runTableRef_ = -2;
  int filled_ = 0;  // entries of the run table that may hold values
};

}  // namespace engine::lua
