#pragma once
// The background march service: with MapPathUtil::RunPathDrawersOnTask on, march routes are built
// and their lines recomputed on worker-pool tasks. One endless frame task on the update hub's
// object starts the tasks, applies their results on the main thread and meters that main-thread
// work: once the gathered cost passes _MAX_MAIN_COST it rests until the next frame, so a large
// batch is applied over several frames.
//
// Threads: the main thread runs the service, registration and every apply; workers run only the
// task bodies, on copies (the requests with their own tile lists, executor arrays, the view) and
// the shared path-data cache, which has its own lock. A failing request or executor is caught on
// its worker and logged; the rest of its batch applies and its drawer stays hidden.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "movement/path_executor.h"
#include "movement/path_line.h"
#include "platform/scene/object.h"
#include "platform/tasks/task.h"
#include "platform/threading/pool_task.h"

namespace MarchSimulator {

class PathDrawer;

class TaskRunner {
 public:
  struct CreatePathDataRequest {
    std::uint64_t Pid = 0;
    std::vector<std::int32_t> Points;
    std::vector<std::int32_t> EndDatas;
    bool IsSelfArmy = false;
    bool IsSpy = false;
    engine::Ref<PathDrawer> Drawer;
    bool failed = false;  // set by the worker when the data could not be built
    void Init();
  };

  static constexpr std::int32_t _OTHERS_TASK_COUNT_MIN = 4;
  static constexpr std::int32_t _TYPICAL_ITEMS_PER_TASK = 30;
  static constexpr std::int32_t _CREATE_COST = 10;
  static constexpr std::int32_t _SYNCOUT_BASE_COST = 10;
  static constexpr std::int32_t _SYNCOUT_COST_PER_POSITION = 1;
  static constexpr std::int32_t _MAX_MAIN_COST = 500;

  // Queues a creation; the first one starts the service on the hub's object.
  static void CreatePathData(std::uint64_t pid, std::span<const std::int32_t> pt,
                             std::span<const std::int32_t> endDatas, bool isSelfArmy, bool isSpy,
                             PathDrawer* drawer);

  static void RegisterSpy(const std::shared_ptr<PathExecutorSpy>& e);
  static void RegisterMine(const std::shared_ptr<PathExecutorMine>& e);
  static void RegisterOthers(const std::shared_ptr<PathExecutorOthers>& e);
  static void UnregisterSpy(const std::shared_ptr<PathExecutorSpy>& e);
  static void UnregisterMine(const std::shared_ptr<PathExecutorMine>& e);
  static void UnregisterOthers(const std::shared_ptr<PathExecutorOthers>& e);

  // Whether any others-kind task of the running cycle is not yet applied (a split must wait).
  static bool OthersCycleRunning();
  // The number of others-kind task slots: max(4, processors - 3), fixed when first asked.
  static std::int32_t OthersTaskCount();
  // The chunk sizes SplitOthersData gives n executors in splitCount chunks (tests).
  static std::vector<std::int32_t> ChunkSizes(std::int32_t n, std::int32_t splitCount);

  // The main-thread cost gathered since the last rest, and the cost of the current frame so far.
  static std::int32_t mainThreadCost();
  // Cost applied in each frame since the service started (cleared by Reset): the demo prints it.
  static std::int32_t CostThisFrame();
  static std::size_t RegisteredCount();
  // Executors applied onto their lines since the last Reset.
  static long AppliedCount();
  static std::size_t PendingCreations();
  static bool serviceStarted();
  // Whether a task of any kind is running (tests wait on it, bounded).
  static bool AnyTaskRunning();
  // Whether every running task has finished its worker part (its result waits to be applied).
  static bool AllTasksDone();

  // Waits for running tasks, stops the service and forgets everything (tests, a world reset).
  static void Reset();

 private:
  static engine::Task Service();
  static engine::Task CheckCreate();
  static engine::Task CheckSpy();
  static engine::Task CheckMine();
  static engine::Task CheckOthers();
  static engine::Task TakeARest();
  static void SplitOthersData(std::int32_t splitCount);
  template <class E>
  static void UpdateExecutors(const std::vector<std::shared_ptr<E>>& executors, const ViewWindow& view);
  template <class E>
  static void SyncOutExecutors(const std::vector<std::shared_ptr<E>>& executors);
};

}  // namespace MarchSimulator
