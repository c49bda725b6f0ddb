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
  // Kept by each host: where it sits in the run it was queued in, whether it is due, and which
  // binding of its calls it has (a new number, from NewBinding, whenever its calls change).
  struct Slot {
    std::uint64_t run = 0;
    std::uint64_t binding = 0;
    int index = -1;
    bool due = false;
  };
  static std::uint64_t NewBinding();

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
  // What entry i of the run table holds: the registry references of the function and its self
  // under the host's binding, or none (-1) for false. Reference numbers are reused once released,
  // so only the binding tells that two equal numbers still mean the same values.
  struct Pair {
    int function = -1;
    int self = -1;
    std::uint64_t binding = 0;
    bool operator==(const Pair&) const = default;
  };
  bool EnsureDispatcher();
  Pair PairOf(const SelfCall& call, const Slot& slot) const;
  // Expects the run table on top of the stack; writes only what differs from the table.
  void SetEntry(std::vector<Pair>& written, int index, Pair pair);

  StateCore* core_;
  std::vector<Pair> queued_;  // kept between runs, so a frame allocates nothing
  std::vector<Slot*> slots_;
  // Per step (Update, LateUpdate): a run table, and what it holds by entry. Apart, so that the
  // two steps of a frame do not overwrite each other's entries.
  std::vector<Pair> written_[2];
  int runTableRef_[2] = {-2, -2};  // LUA_NOREF
  int running_ = 0;                // the step of the run going on
  std::uint64_t nextRun_ = 1;
  int dispatcherRef_ = -2;
};

}  // namespace engine::lua
