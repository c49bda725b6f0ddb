/*
 * Runs the march computations on worker threads and applies their results on the main thread. The
 * Service coroutine loops over four steps: creation, scouts, own marches and other marches. A step
 * first applies its finished task, then starts a new one if there is work: SyncIn on the main
 * thread, OnUpdate on a worker, SyncOut on the main thread in a later pass. Main-thread work is
 * added up as a cost, and a step yields to the next frame once the total passes its limit.
 * Everything hangs on one State, whose lists must stay in place while a worker holds a pointer to
 * them.
 */
#include "movement/task_runner.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "core/logger.h"
#include "movement/path_drawer.h"
#include "movement/update_manager.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/threading/worker_pool.h"

namespace MarchSimulator {

namespace {

using Request = TaskRunner::CreatePathDataRequest;
template <class E>
using Array = std::vector<std::shared_ptr<E>>;

// In the task slots null means free; a finished task stays in its slot until its results are
// applied.
struct State {
  // Requests gathered since the last creation task was started; they move to `creating` as one
  // batch.
  std::vector<Request> createList;
  Array<PathExecutorSpy> spies;
  Array<PathExecutorMine> mines;
  Array<PathExecutorOthers> others;

  // The requests a running creation task works on: the worker reads their lists and writes
  // their failure flags; the main thread leaves them alone until the task is done.
  std::vector<Request> creating;
  std::shared_ptr<engine::PoolTask<void>> taskCreate;
  std::shared_ptr<engine::PoolTask<Array<PathExecutorSpy>>> taskSpy;
  std::shared_ptr<engine::PoolTask<Array<PathExecutorMine>>> taskMine;
  std::vector<std::shared_ptr<engine::PoolTask<void>>> taskOthers;
  std::vector<std::int32_t> othersSplits;
  std::vector<Array<PathExecutorOthers>> othersData;  // reused from cycle to cycle
  std::optional<std::int32_t> othersTaskCount;

  // Total since the last rest, which may span several frames; costInFrame below starts anew with
  // each frame that has costs.
  std::int32_t mainThreadCost = 0;
  bool needStartService = true;
  // Makes CheckMine compute once even though the window has not moved.
  bool newlyAddMine = false;
  engine::Coroutine service;

  long applied = 0;
  // No frame has the number -1, so the first cost recorded opens a new frame entry.
  long costFrame = -1;
  std::int32_t costInFrame = 0;
};

State& S() {
  static State state;
  return state;
}

void AddCost(std::size_t cost) {
  State& s = S();
  s.mainThreadCost += static_cast<std::int32_t>(cost);
  // Costs of 5 and 7 in one frame and 3 in the next leave costInFrame at 3, while mainThreadCost
  // stands at 15 if no rest came between.
  const long frame = engine::Time::frameCount();
  if (s.costFrame != frame) {
    s.costFrame = frame;
    s.costInFrame = 0;
  }
  s.costInFrame += static_cast<std::int32_t>(cost);
}

template <class E>
void Register(Array<E>& list, const std::shared_ptr<E>& e) {
  if (!e) return;
  // Registering again moves the executor to the end instead of listing it twice. CheckOthers
  // depends on this: a duplicate could land in two chunks and be worked on by two tasks.
  if (e->registered) std::erase(list, e);
  list.push_back(e);
  e->registered = true;
}

template <class E>
void Unregister(Array<E>& list, const std::shared_ptr<E>& e) {
  if (!e || !e->registered) return;
  std::erase(list, e);
  // The cleared flag also makes SyncOutExecutors drop a result that a worker is still computing
  // for this executor.
  e->registered = false;
}

// Where a finished task's failure is reported; true when its result may be applied.
bool Succeeded(const engine::PoolTaskBase& task, const char* what) {
  if (task.status() == engine::PoolTaskBase::Status::Succeeded) return true;
  Logger::LogError(std::string("March task failed (") + what +
                   "): " + (task.isCanceled() ? std::string("not run") : task.error()));
  return false;
}

ViewWindow HubView() { return PathExecutor::HubView(); }

void ApplyCreation(Request& r) {
  PathDrawer* drawer = r.Drawer.get();
  if (drawer == nullptr) return;  // destroyed before its creation applied: left alone
  if (r.failed) {
    drawer->Hide();
    return;
  }
  try {
    drawer->Init(r.IsSelfArmy);
    drawer->SetData(r.Pid, r.Points, r.EndDatas, r.IsSelfArmy, r.IsSpy, true);
  } catch (const std::exception& e) {
    // A drawer that fails to bind is hidden, and the remaining requests of the batch are still
    // applied.
    Logger::LogError(std::string("March drawer not bound: ") + e.what());
    drawer->Hide();
  }
  if (r.IsSelfArmy) S().newlyAddMine = true;
}

}  // namespace

void TaskRunner::CreatePathDataRequest::Init() {
  if (PathDrawer* d = Drawer.get()) d->Init(IsSelfArmy);
}

void TaskRunner::CreatePathData(std::uint64_t pid, std::span<const std::int32_t> pt,
                                std::span<const std::int32_t> endDatas, bool isSelfArmy, bool isSpy,
                                PathDrawer* drawer) {
  State& s = S();
  Request r;
  r.Pid = pid;
  // The spans are copied because a worker reads the points after the caller has returned.
  r.Points.assign(pt.begin(), pt.end());
  r.EndDatas.assign(endDatas.begin(), endDatas.end());
  r.IsSelfArmy = isSelfArmy;
  r.IsSpy = isSpy;
  r.Drawer = drawer;
  s.createList.push_back(std::move(r));
  // The service runs for the rest of the process; it is started again only if its host object
  // was destroyed (a world reset).
  if (s.needStartService || !s.service.valid() || s.service.isDone()) {
    s.needStartService = false;
    s.service = UpdateManager::Instance()->StartCoroutine(Service());
  }
}

void TaskRunner::RegisterSpy(const std::shared_ptr<PathExecutorSpy>& e) { Register(S().spies, e); }
void TaskRunner::RegisterMine(const std::shared_ptr<PathExecutorMine>& e) { Register(S().mines, e); }
void TaskRunner::RegisterOthers(const std::shared_ptr<PathExecutorOthers>& e) { Register(S().others, e); }
void TaskRunner::UnregisterSpy(const std::shared_ptr<PathExecutorSpy>& e) { Unregister(S().spies, e); }
void TaskRunner::UnregisterMine(const std::shared_ptr<PathExecutorMine>& e) { Unregister(S().mines, e); }
void TaskRunner::UnregisterOthers(const std::shared_ptr<PathExecutorOthers>& e) { Unregister(S().others, e); }

bool TaskRunner::OthersCycleRunning() {
  const auto& slots = S().taskOthers;
  // A finished slot whose result is not yet applied still counts as running, so othersData is not
  // refilled before it has been read.
  return std::any_of(slots.begin(), slots.end(), [](const auto& t) { return t != nullptr; });
}

std::int32_t TaskRunner::OthersTaskCount() {
  State& s = S();
  if (!s.othersTaskCount) {
    // Fixed on first use, because running tasks point into othersData and resizing it would move
    // the chunks. With 8 processors this gives 5, unless the minimum is higher.
    s.othersTaskCount = std::max(_OTHERS_TASK_COUNT_MIN, engine::Application::processorCount() - 3);
    const auto n = static_cast<std::size_t>(*s.othersTaskCount);
    s.taskOthers.assign(n, nullptr);
    s.othersSplits.assign(n, 0);
    s.othersData.assign(n, {});
  }
  return *s.othersTaskCount;
}

std::vector<std::int32_t> TaskRunner::ChunkSizes(std::int32_t n, std::int32_t splitCount) {
  const std::int32_t slots = OthersTaskCount();
  std::vector<std::int32_t> sizes(static_cast<std::size_t>(slots), 0);
  // splitCount must lie between 1 and the slot count. The remainder goes to the first chunks: 10
  // items in 3 chunks with 5 slots give 4, 3, 3, 0, 0.
  for (std::int32_t i = 0; i < slots; ++i)
    sizes[static_cast<std::size_t>(i)] = i < splitCount ? n / splitCount : 0;
  for (std::int32_t i = 0; i < n % splitCount; ++i) ++sizes[static_cast<std::size_t>(i)];
  return sizes;
}

std::int32_t TaskRunner::mainThreadCost() { return S().mainThreadCost; }

std::int32_t TaskRunner::CostThisFrame() {
  const State& s = S();
  // costInFrame keeps its old value until the next AddCost, so it counts only if it belongs to the
  // current frame.
  return s.costFrame == engine::Time::frameCount() ? s.costInFrame : 0;
}

std::size_t TaskRunner::RegisteredCount() {
  const State& s = S();
  return s.spies.size() + s.mines.size() + s.others.size();
}

long TaskRunner::AppliedCount() { return S().applied; }

std::size_t TaskRunner::PendingCreations() { return S().createList.size(); }

bool TaskRunner::serviceStarted() { return !S().needStartService; }

bool TaskRunner::AnyTaskRunning() {
  const State& s = S();
  // Includes tasks that have finished but are not applied yet, unlike AllTasksDone, which is true
  // as soon as the workers are through or when there are no tasks.
  return s.taskCreate || s.taskSpy || s.taskMine || OthersCycleRunning();
}

bool TaskRunner::AllTasksDone() {
  const State& s = S();
  auto done = [](const auto& t) { return !t || t->isDone(); };
  return done(s.taskCreate) && done(s.taskSpy) && done(s.taskMine) &&
         std::all_of(s.taskOthers.begin(), s.taskOthers.end(), done);
}

void TaskRunner::Reset() {
  State& s = S();
  // Workers read `creating` and othersData through pointers, so their tasks are waited for before
  // the state is replaced; the service is stopped for the same reason, since it works on this
  // state too.
  auto wait = [](const std::shared_ptr<engine::PoolTaskBase>& t) {
    if (t) t->Wait(std::chrono::seconds(30));
  };
  wait(s.taskCreate);
  wait(s.taskSpy);
  wait(s.taskMine);
  for (const auto& t : s.taskOthers) wait(t);
  if (s.service.valid()) engine::TaskScheduler::Stop(s.service);
  // Executors are shared and can outlive the lists; the flag must not claim a registration that is
  // gone.
  for (auto& e : s.spies) e->registered = false;
  for (auto& e : s.mines) e->registered = false;
  for (auto& e : s.others) e->registered = false;
  s = State();
}

// Runs on a worker. Exceptions are caught per executor, so one failure does not cost the others
// their results.
template <class E>
void TaskRunner::UpdateExecutors(const std::vector<std::shared_ptr<E>>& executors, const ViewWindow& view) {
  for (const auto& e : executors) {
    if (e->Drawer == nullptr) continue;
    try {
      e->OnUpdate(view);
    } catch (const std::exception& error) {
      // Its line stays hidden; the rest of the batch goes on.
      Logger::LogError(std::string("March line not computed: ") + error.what());
      e->Drawer->SetVisible(false);
    }
  }
}

template <class E>
void TaskRunner::SyncOutExecutors(const std::vector<std::shared_ptr<E>>& executors) {
  std::size_t cost = 0;
  for (const auto& e : executors) {
    // An executor may have been unregistered or lost its drawer while the worker ran; its result
    // is dropped.
    if (!e->registered || e->Drawer == nullptr) continue;
    e->SyncOut();
    ++S().applied;
    cost += static_cast<std::size_t>(_SYNCOUT_COST_PER_POSITION * e->Drawer->PositionCount());
  }
  // The base cost is charged for skipped executors too, the cost per position only for applied
  // ones.
  AddCost(cost + static_cast<std::size_t>(_SYNCOUT_BASE_COST) * executors.size());
}

void TaskRunner::SplitOthersData(std::int32_t splitCount) {
  State& s = S();
  s.othersSplits = ChunkSizes(static_cast<std::int32_t>(s.others.size()), splitCount);
  std::size_t next = 0;
  for (std::size_t i = 0; i < s.othersData.size(); ++i) {
    auto& chunk = s.othersData[i];
    // The chunks hold shared pointers, so an executor unregistered during the cycle stays alive
    // for its worker until the next split.
    chunk.clear();
    const auto size = static_cast<std::size_t>(s.othersSplits[i]);
    // Chunks are consecutive ranges: sizes 4, 3, 3 take the items 0-3, 4-6 and 7-9.
    chunk.insert(chunk.end(), s.others.begin() + static_cast<std::ptrdiff_t>(next),
                 s.others.begin() + static_cast<std::ptrdiff_t>(next + size));
    next += size;
  }
}

engine::Task TaskRunner::Service() {
  // Started by the first request of a frame: the requests of that whole frame go into one task.
  co_await engine::NextFrame{};
  // Nested tasks are awaited as named locals outside the loop (g++ 12 does not keep temporaries
  // of a co_await expression, or locals of a loop body, reliably across the suspension).
  engine::Task step;
  for (;;) {
    // Creation comes first so that an own march applied here sets newlyAddMine before CheckMine
    // looks at it in the same pass.
    step = CheckCreate();
    co_await step;
    step = CheckSpy();
    co_await step;
    step = CheckMine();
    co_await step;
    step = CheckOthers();
    co_await step;
    // Needed even when no step rested: without it the loop would go round within one frame and the
    // frame would not end.
    co_await engine::NextFrame{};
  }
}

engine::Task TaskRunner::TakeARest() {
  State& s = S();
  // The total is reset only here, not at the start of a frame, so small costs of several frames
  // also add up to a rest.
  if (s.mainThreadCost > _MAX_MAIN_COST) {
    s.mainThreadCost = 0;
    co_await engine::NextFrame{};
  }
}

engine::Task TaskRunner::CheckCreate() {
  State& s = S();
  if (s.taskCreate && s.taskCreate->isDone()) {
    // Taking the task out of its slot lets the next batch start further down in the same pass.
    const auto task = std::move(s.taskCreate);
    s.taskCreate = nullptr;
    std::vector<Request> requests = std::move(s.creating);
    s.creating.clear();
    if (!Succeeded(*task, "creation"))
      for (Request& r : requests) r.failed = true;
    for (Request& r : requests) ApplyCreation(r);
    AddCost(static_cast<std::size_t>(_CREATE_COST) * requests.size());
  }
  if (!s.taskCreate && !s.createList.empty()) {
    s.creating = std::move(s.createList);
    // A moved-from vector has no guaranteed content; it must be empty to take new requests.
    s.createList.clear();
    AddCost(s.creating.size());
    // The worker gets the address of the list in the state, so `creating` must not be touched
    // until isDone() reports the end of the task.
    std::vector<Request>* requests = &s.creating;
    s.taskCreate = engine::WorkerPool::Shared().Run([requests] {
      for (Request& r : *requests) {
        try {
          PathData::CreatePathData(r.Pid, r.Points, r.EndDatas, r.IsSelfArmy, r.IsSpy);
        } catch (const std::exception& e) {
          Logger::LogError(std::string("March path not built: ") + e.what());
          // Only this request fails; ApplyCreation reads the flag on the main thread once the task
          // is done.
          r.failed = true;
        }
      }
    });
  }
  engine::Task rest = TakeARest();
  co_await rest;
}

engine::Task TaskRunner::CheckSpy() {
  State& s = S();
  if (s.taskSpy && s.taskSpy->isDone()) {
    const auto task = std::move(s.taskSpy);
    s.taskSpy = nullptr;
    if (Succeeded(*task, "scouts")) SyncOutExecutors(task->result());
  }
  if (!s.taskSpy && !s.spies.empty()) {
    // The task works on its own copy of the list, so executors can be registered and unregistered
    // while it runs.
    Array<PathExecutorSpy> executors = s.spies;
    for (const auto& e : executors) e->SyncIn();
    // Taken once on the main thread and passed by value, so the whole batch is computed for the
    // same window.
    const ViewWindow view = HubView();
    // Must come before the capture below, which moves the list away and would leave no size to
    // charge.
    AddCost(executors.size());
    s.taskSpy = engine::WorkerPool::Shared().Run([executors = std::move(executors), view]() mutable {
      UpdateExecutors(executors, view);
      // The list travels back as the task's result, so exactly the computed executors are applied.
      return std::move(executors);
    });
  }
  engine::Task rest = TakeARest();
  co_await rest;
}

engine::Task TaskRunner::CheckMine() {
  State& s = S();
  if (s.taskMine && s.taskMine->isDone()) {
    const auto task = std::move(s.taskMine);
    s.taskMine = nullptr;
    if (Succeeded(*task, "own marches")) SyncOutExecutors(task->result());
  }
  // The flags are read only when no task is running, so a march added during a run still triggers
  // the next one.
  if (!s.taskMine) {
    // Own marches change only when the window moved or one was added.
    const bool moved = UpdateManager::Instance()->MovedSinceLastFetch();
    // Read and cleared before the test: inside the || it would be skipped after a move and cause a
    // needless second run.
    const bool added = std::exchange(s.newlyAddMine, false);
    if ((moved || added) && !s.mines.empty()) {
      Array<PathExecutorMine> executors = s.mines;
      for (const auto& e : executors) e->SyncIn();
      const ViewWindow view = HubView();
      AddCost(executors.size());
      s.taskMine = engine::WorkerPool::Shared().Run([executors = std::move(executors), view]() mutable {
        UpdateExecutors(executors, view);
        return std::move(executors);
      });
    }
  }
  engine::Task rest = TakeARest();
  co_await rest;
}

engine::Task TaskRunner::CheckOthers() {
  State& s = S();
  const std::int32_t slots = OthersTaskCount();
  engine::Task rest;
  for (std::int32_t i = 0; i < slots; ++i) {
    auto& slot = s.taskOthers[static_cast<std::size_t>(i)];
    if (!slot || !slot->isDone()) continue;
    {  // released before the rest below suspends
      const auto task = std::move(slot);
      slot = nullptr;
      // Each slot is applied as soon as it is done, without waiting for the slower ones; one that
      // finishes after the loop has passed it waits for the next pass.
      if (Succeeded(*task, "other marches")) SyncOutExecutors(s.othersData[static_cast<std::size_t>(i)]);
    }
    rest = TakeARest();
    co_await rest;
  }
  if (!OthersCycleRunning() && !s.others.empty()) {
    // Splits that came while the last cycle ran; no task reads the lines now.
    for (const auto& e : s.others) e->ApplyPendingSplit();
    const auto n = static_cast<std::int32_t>(s.others.size());
    // Fewer items than _TYPICAL_ITEMS_PER_TASK divide to 0, which is raised to 1 because
    // ChunkSizes divides by this count.
    const std::int32_t splitCount = std::clamp(n / _TYPICAL_ITEMS_PER_TASK, 1, slots);
    SplitOthersData(splitCount);
    const ViewWindow view = HubView();
    for (std::int32_t i = 0; i < splitCount; ++i) {
      Array<PathExecutorOthers>* chunk = &s.othersData[static_cast<std::size_t>(i)];
      // Earlier chunks may already be running here; this reaches only the executors of a chunk
      // whose task has not started.
      for (const auto& e : *chunk) e->SyncIn();
      s.taskOthers[static_cast<std::size_t>(i)] =
          engine::WorkerPool::Shared().Run([chunk, view] { UpdateExecutors(*chunk, view); });
    }
    AddCost(static_cast<std::size_t>(n));
  }
  rest = TakeARest();
  co_await rest;
}

}  // namespace MarchSimulator
