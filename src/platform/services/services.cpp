/*
 * Keeps one process-wide table, guarded by a single mutex, of recorded calls, programmed
 * behaviour, held calls and subscriptions. Synchronous and asynchronous calls both go through
 * record, which logs the call and copies out what is programmed for it; the caller then throws,
 * parks the call in a held queue or works out the answer from that copy. Release later takes
 * parked calls out, oldest first. Answer functions, completions and notice handlers run after the
 * mutex is given up, so they may call back into Services without deadlocking on it.
 */
#include "platform/services/services.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace engine::services {
namespace {

using Key = std::pair<std::string, std::string>;

// The settings are independent: a failure hides the answer from new calls without erasing it, and
// an entry made by Hold alone has no answer, so its calls still get DefaultAnswer.
struct Programmed {
  std::optional<AnswerFn> answer;
  std::optional<std::string> failure;
  bool hold = false;
};

// The call is kept whole because an answer function needs it when the answer is worked out at
// release.
struct Pending {
  Call call;
  Completion done;
};

// A handler runs under its slot's lock, so that once Unsubscribe returns it never runs again
// (the lock is recursive: a handler may unsubscribe itself).
struct Slot {
  std::recursive_mutex mutex;
  bool alive = true;
  NoticeHandler handler;
};

struct Subscription {
  std::uint64_t id;
  Key key;
  std::shared_ptr<Slot> slot;
};

// Blocks until a handler running on another thread has returned. Call it without the state mutex:
// that handler may need the mutex itself, and the two threads would then wait for each other.
void retire(const std::shared_ptr<Slot>& slot) {
  std::lock_guard lock(slot->mutex);
  slot->alive = false;  // the handler itself goes with the last reference: it may be running now
}

// The record keeps the latest calls only, so that a long-running client does not grow without end.
constexpr std::size_t kMaxRecordedCalls = 50000;

struct State {
  std::mutex mutex;
  std::deque<Call> calls;
  std::map<Key, Programmed> programmed;
  std::map<Key, std::deque<Pending>> held;
  std::vector<Subscription> subscriptions;
  std::uint64_t nextId = 1;
};

State& state() {
  static State s;
  return s;
}

Key key(std::string_view service, std::string_view method) {
  return {std::string(service), std::string(method)};
}

// Records the call and works out what it does; the answer function runs outside the lock.
struct Plan {
  Call call;
  std::optional<AnswerFn> answer;
  std::optional<std::string> failure;
  bool hold = false;
};

// Arguments that are not an array are wrapped in one, so "x" is logged as ["x"] and null as
// [null]; an array is taken as the argument list itself. The settings are copied under the lock,
// so programming changed afterwards does not alter this plan.
Plan record(std::string_view service, std::string_view method, Value args) {
  if (!args.is_array()) args = Value::array({std::move(args)});
  Plan plan{Call{std::string(service), std::string(method), std::move(args)}, {}, {}, false};
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(plan.call);
  // With 50,000 calls on record, the next push makes 50,001 and the oldest is dropped.
  if (s.calls.size() > kMaxRecordedCalls) s.calls.pop_front();
  if (auto it = s.programmed.find(key(service, method)); it != s.programmed.end()) {
    plan.answer = it->second.answer;
    plan.failure = it->second.failure;
    plan.hold = it->second.hold;
  }
  return plan;
}

// May run a programmed function, so call it without the state mutex.
Value answerOf(const Plan& plan) {
  return plan.answer ? (*plan.answer)(plan.call) : DefaultAnswer(plan.call);
}

}  // namespace

Value Fault(std::string message) { return Value{{"$fault", std::move(message)}}; }

bool IsFault(const Value& value) { return value.is_object() && value.contains("$fault"); }

// A hold has no effect on a synchronous call, which needs its answer before it can return.
Value Services::Invoke(std::string_view service, std::string_view method, Value args) {
  Plan plan = record(service, method, std::move(args));
  if (plan.failure) throw ServiceError(*plan.failure);
  return answerOf(plan);
}

void Services::InvokeAsync(std::string_view service, std::string_view method, Value args, Completion done) {
  Plan plan = record(service, method, std::move(args));
  if (plan.failure) throw ServiceError(*plan.failure);
  // Failure was tested first, so a method with both a failure and a hold throws and queues
  // nothing.
  if (plan.hold) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.held[key(service, method)].push_back(Pending{std::move(plan.call), std::move(done)});
    return;
  }
  // Worked out even when the completion is empty, so a programmed function still sees the call.
  Value answer = answerOf(plan);
  if (done) done(answer);
}

std::uint64_t Services::Subscribe(std::string_view service, std::string_view notice, NoticeHandler handler) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::uint64_t id = s.nextId++;
  auto slot = std::make_shared<Slot>();
  slot->handler = std::move(handler);
  s.subscriptions.push_back(Subscription{id, key(service, notice), std::move(slot)});
  return id;
}

// An unknown id matches nothing and is ignored. The slots are retired only after the state mutex
// is released, as retire requires.
void Services::Unsubscribe(std::uint64_t id) {
  std::vector<std::shared_ptr<Slot>> gone;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& sub : s.subscriptions)
      if (sub.id == id) gone.push_back(sub.slot);
    std::erase_if(s.subscriptions, [id](const Subscription& sub) { return sub.id == id; });
  }
  for (const auto& slot : gone) retire(slot);
}

void Services::Notify(std::string_view service, std::string_view notice, const Value& value) {
  std::vector<std::shared_ptr<Slot>> slots;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& sub : s.subscriptions)
      if (sub.key == key(service, notice)) slots.push_back(sub.slot);
  }
  // The list is fixed by now: a handler subscribed during this loop misses the notice, and one
  // unsubscribed meanwhile is still listed, which is why alive is checked under the slot's lock.
  for (const auto& slot : slots) {
    std::lock_guard lock(slot->mutex);
    if (slot->alive && slot->handler) slot->handler(value);
  }
}

void Services::Program(std::string_view service, std::string_view method, Value answer) {
  ProgramFn(service, method, [answer = std::move(answer)](const Call&) { return answer; });
}

// A new answer cancels a programmed failure but leaves the hold flag alone, so a held method can
// be given its answer before Release.
void Services::ProgramFn(std::string_view service, std::string_view method, AnswerFn answer) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto& p = s.programmed[key(service, method)];
  p.answer = std::move(answer);
  p.failure.reset();
}

void Services::ProgramFailure(std::string_view service, std::string_view method, std::string message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.programmed[key(service, method)].failure = std::move(message);
}

// Turning the hold off affects later calls only; those already queued stay until Release or Reset.
void Services::Hold(std::string_view service, std::string_view method, bool hold) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.programmed[key(service, method)].hold = hold;
}

// The answer function is looked up now, not when the call was made, so programming done in between
// counts. A failure programmed meanwhile is not consulted.
bool Services::Release(std::string_view service, std::string_view method, std::optional<Value> answer) {
  Plan plan;
  Completion done;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.held.find(key(service, method));
    // Releasing the last held call leaves an empty queue in the map, so finding the entry is not
    // enough.
    if (it == s.held.end() || it->second.empty()) return false;
    plan.call = std::move(it->second.front().call);
    done = std::move(it->second.front().done);
    it->second.pop_front();
    if (auto p = s.programmed.find(key(service, method)); p != s.programmed.end())
      plan.answer = p->second.answer;
  }
  Value value = answer ? std::move(*answer) : answerOf(plan);
  if (done) done(value);
  return true;
}

std::size_t Services::HeldCount(std::string_view service, std::string_view method) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.held.find(key(service, method));
  return it == s.held.end() ? 0 : it->second.size();
}

std::vector<Call> Services::Calls() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return {s.calls.begin(), s.calls.end()};
}

// Filters a snapshot, so the lock is held only for the copy and matches can be moved out of it.
std::vector<Call> Services::Calls(std::string_view service) {
  std::vector<Call> out;
  for (auto& c : Calls())
    if (c.service == service) out.push_back(std::move(c));
  return out;
}

std::vector<Call> Services::Calls(std::string_view service, std::string_view method) {
  std::vector<Call> out;
  for (auto& c : Calls())
    if (c.service == service && c.method == method) out.push_back(std::move(c));
  return out;
}

void Services::ClearCalls() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
}

// Held completions are dropped without being called. nextId keeps counting, so an id from before
// the reset cannot remove a later subscription.
void Services::Reset() {
  std::vector<Subscription> gone;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.programmed.clear();
    s.held.clear();
    gone.swap(s.subscriptions);
  }
  for (const auto& sub : gone) retire(sub.slot);
}

}  // namespace engine::services
