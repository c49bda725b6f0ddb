/*
 * Runs bundle tasks in order of priority, lower numbers first, with a limit on workers that
 * follows the network. AddTask files a task in the queue of its priority and enables the
 * component; Update then starts workers through AddRunnings, and each worker takes tasks from its
 * one queue until that is empty. queues_ lists the queues still to be served, while queuesDic_
 * keeps the drained ones as well, so that totals and progress can be worked out. When no queue and
 * no worker is left, Update resets everything and disables the component.
 */
#include "assets/download_behaviour.h"

#include <algorithm>
#include <exception>

#include "core/logger.h"
#include "platform/scene/type_registry.h"

using TorvikHot::AssetsRes::DownloadInfo;

namespace {

bool IsRequiredPriority(std::uint32_t priority) {
  return priority <= DownloadBehaviour::kRequiredMaxPriority;
}

bool CopiesOutOfPackage(DownloadInfo::Type type) {
  return type == DownloadInfo::Type::Decompress || type == DownloadInfo::Type::DecompressThenPatch;
}

}  // namespace

// ---------------------------------------------------------------- DownloadQueue

void DownloadQueue::AddTask(DownLoadTask::FinishListener listener, DownLoadTask::ProgressListener listener2,
                            DownloadInfo info, bool errorDialog) {
  // Read before info is moved into the task.
  const bool copy = CopiesOutOfPackage(info.type);
  tasks.push_back(std::make_shared<DownLoadTask>(std::move(listener), std::move(listener2), std::move(info),
                                                 errorDialog));
  ++totalCount;
  if (copy) ++decompressCount;
}

// Leaves totalCount and decompressCount alone: they count tasks added, while GetDownloadSize and
// GetDecompressCount look at those still waiting.
std::shared_ptr<DownLoadTask> DownloadQueue::Dequeue() {
  if (tasks.empty()) return nullptr;
  auto task = std::move(tasks.front());
  tasks.pop_front();
  return task;
}

std::uint32_t DownloadQueue::GetDownloadSize() const {
  std::uint32_t size = 0;
  for (const auto& task : tasks) size += task->Size();
  return size;
}

int DownloadQueue::GetDecompressCount() const {
  return static_cast<int>(std::count_if(tasks.begin(), tasks.end(),
                                        [](const auto& task) { return CopiesOutOfPackage(task->Type()); }));
}

std::vector<std::string> DownloadQueue::TasksName() const {
  std::vector<std::string> names;
  for (const auto& task : tasks) names.push_back(task->BundleName());
  return names;
}

// ---------------------------------------------------------------- RunningTask

void RunningTask::Run(std::shared_ptr<DownloadQueue> queue) {
  owner->StartCoroutine(Start(std::move(queue)));
}

// Stays with the queue it was given, even when a more urgent one gets tasks meanwhile. The null
// task that ends the loop also tells the scheduler's readers that this worker holds nothing.
engine::Task RunningTask::Start(std::shared_ptr<DownloadQueue> queue) {
  auto self = shared_from_this();  // the scheduler's Clear may drop its own reference
  for (;;) {
    task = queue->Dequeue();
    if (!task) {
      owner->RemoveRunning(this);
      co_return;
    }
    // A second reference for the coroutine and the error handler, independent of the task field.
    std::shared_ptr<DownLoadTask> current = task;
    // A task that throws is logged and counts as one that gave up; the worker goes on.
    engine::Task run = engine::Guarded(current->ReqWWW(owner), [current](std::exception_ptr error) {
      if (!error) return;
      // Rethrown to get at the message; the second handler takes exceptions not derived from
      // std::exception.
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Logger::LogError("Bundle task " + current->BundleName() + " stopped: " + e.what());
      } catch (...) {
        Logger::LogError("Bundle task " + current->BundleName() + " stopped");
      }
    });
    co_await run;
  }
}

// ---------------------------------------------------------------- DownloadBehaviour

int DownloadBehaviour::LimitFor(engine::NetworkReachability reachability) {
  // Without a network the limit is 0 here, and Update raises it to 1.
  switch (reachability) {
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return 2;
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork: return 3;
    default: return 0;
  }
}

void DownloadBehaviour::Awake() { maxConcurrent_ = LimitFor(engine::Application::internetReachability()); }

void DownloadBehaviour::AddTask(DownloadInfo info, DownLoadTask::FinishListener listener,
                                DownLoadTask::ProgressListener listener2, bool errorDialog) {
  // Taken now because info is moved into the queue below.
  const std::uint32_t key = info.item.priority;
  auto found = queuesDic_.find(key);
  std::shared_ptr<DownloadQueue> queue;
  if (found == queuesDic_.end()) {
    queue = std::make_shared<DownloadQueue>(key);
    queuesDic_.emplace(key, queue);
    // Inserting before the first larger priority keeps queues_ ascending: with queues 1 and 5, a
    // new 3 goes between them. AddRunnings relies on this order.
    auto before =
        std::find_if(queues_.begin(), queues_.end(), [key](const auto& q) { return q->priority > key; });
    queues_.insert(before, queue);
  } else {
    queue = found->second;
  }
  queue->AddTask(std::move(listener), std::move(listener2), std::move(info), errorDialog);
  if (IsRequiredPriority(key)) ++requireCount_;
  ++totalCount_;
  set_enabled(true);
}

// Drops the scheduler's references without stopping workers: one under way keeps itself and its
// queue alive, and its later RemoveRunning finds nothing to erase.
void DownloadBehaviour::Clear() {
  runningTasks_.clear();
  queues_.clear();
  queuesDic_.clear();
  totalCount_ = 0;
  requireCount_ = 0;
  taskTemp_.reset();
}

int DownloadBehaviour::GetRequiredTasksCount(std::uint32_t maxPriority) const {
  int count = 0;
  for (const auto& [priority, queue] : queuesDic_)
    if (priority <= maxPriority) count += queue->totalCount;
  return count;
}

int DownloadBehaviour::GetTotalTasksCount() const {
  int count = 0;
  for (const auto& [priority, queue] : queuesDic_) count += queue->totalCount;
  return count;
}

std::uint32_t DownloadBehaviour::GetDownloadSize(std::uint32_t maxPriority) const {
  std::uint32_t size = 0;
  for (const auto& [priority, queue] : queuesDic_)
    if (priority <= maxPriority) size += queue->GetDownloadSize();
  return size;
}

bool DownloadBehaviour::IsDecompress(std::uint32_t maxPriority) const {
  int total = 0;
  int copies = 0;
  for (const auto& [priority, queue] : queuesDic_) {
    if (priority > maxPriority) continue;
    total += queue->totalCount;
    copies += queue->decompressCount;
  }
  // With no tasks in range the answer is true, which also avoids dividing by zero. Otherwise
  // copies must exceed 60 percent: 7 of 10 is enough, 6 of 10 is not.
  if (total < 1) return true;
  return static_cast<float>(copies) / static_cast<float>(total) > 0.6f;
}

// Remembers the worker, not the task, so GetProcessByBundleName reports on whatever that worker
// holds when asked. Without a match it reports 0.
void DownloadBehaviour::InitTaskByBundleName(const std::string& bundleName) {
  taskTemp_.reset();
  for (const auto& worker : runningTasks_) {
    if (worker->task && worker->task->BundleName() == bundleName) {
      taskTemp_ = worker;
      return;
    }
  }
}

float DownloadBehaviour::GetProcessByBundleName() const {
  if (!taskTemp_ || !taskTemp_->task || !taskTemp_->task->WWWTimer()) return 0;
  return taskTemp_->task->WWWTimer()->process;
}

void DownloadBehaviour::RemoveRunning(const RunningTask* worker) {
  std::erase_if(runningTasks_, [worker](const auto& running) { return running.get() == worker; });
}

// Moves in steps of whole queues, because a listed queue counts with all tasks ever added to it:
// with 10 tasks in total and one queue of 4 still listed, the result is 0.6.
float DownloadBehaviour::WholeProcess() const {
  if (totalCount_ == 0) return 1;
  int waiting = 0;
  for (const auto& queue : queues_) waiting += queue->totalCount;
  return 1 - static_cast<float>(waiting) / static_cast<float>(totalCount_);
}

float DownloadBehaviour::RequiredProcess() const {
  if (requireCount_ == 0) return 1;
  int waiting = 0;
  for (const auto& queue : queues_)
    if (IsRequiredPriority(queue->priority)) waiting += queue->totalCount;
  return 1 - static_cast<float>(waiting) / static_cast<float>(requireCount_);
}

void DownloadBehaviour::Update() {
  // The limit follows the network: a device that had none when this was made, or that moved
  // between Wi-Fi and carrier data, gets the workers its network allows now. Without network one
  // worker still runs, so its task waits for the network with the "not reachable" toast up instead of
  // nothing happening at all.
  maxConcurrent_ = std::max(1, LimitFor(engine::Application::internetReachability()));
  // Nothing was added since the last reset, so there is nothing to start or clear.
  if (totalCount_ == 0) return;
  if (!queues_.empty() || !runningTasks_.empty()) {
    AddRunnings();
    return;
  }
  // The counts go back to 0 here, so progress for the next batch starts afresh; AddTask enables
  // the component again.
  Clear();
  set_enabled(false);
}

void DownloadBehaviour::AddRunnings() {
  auto cursor = queues_.begin();
  int started = 0;
  // Both sides change with each start. With a limit of 3, no workers and tasks that do not end at
  // once, this call starts two (0 < 3, 1 < 2, then 2 < 1 fails) and the next call starts the
  // third.
  while (started < maxConcurrent_ - static_cast<int>(runningTasks_.size())) {
    std::shared_ptr<DownloadQueue> chosen;
    while (cursor != queues_.end()) {
      const auto& queue = *cursor;
      // Returning passes over no required queue, because the order is ascending and the queues
      // after an optional one are optional too.
      if (!IsRequiredPriority(queue->priority) && !runningTasks_.empty() && runningTasks_.front()->task &&
          IsRequiredPriority(runningTasks_.front()->task->Priority()))
        return;  // optional tasks wait while the oldest worker is on a required one
      if (queue->Count() > 0) {
        // The cursor stays on this queue, so the next worker started in this call can share it
        // while it still has tasks.
        chosen = queue;
        break;
      }
      cursor = queues_.erase(cursor);  // stays in queuesDic_ for the counts
    }
    if (!chosen) return;
    auto worker = std::make_shared<RunningTask>(this);
    // Listed before it runs: a task that ends within Run removes its worker at once.
    runningTasks_.push_back(worker);
    worker->Run(chosen);
    ++started;
  }
}

ENGINE_REGISTER_TYPE(DownloadBehaviour, "DownloadBehaviour", engine::MonoBehaviour, )
