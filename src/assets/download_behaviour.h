#pragma once
// The download scheduler of the opening update, a component of the main object. It keeps one
// first-in-first-out queue of bundle tasks per priority, in ascending priority, and starts workers
// up to a parallel limit (2 on carrier data, 3 on Wi-Fi, one without network, whose task then
// waits for it with a toast; read again every frame, so the limit follows the network). Each worker drains
// one queue task after task. Required queues (priority below 10) come first: optional tasks wait while the
// oldest running worker is on a required task. Disabling the component holds new starts back (size question,
// failure dialog); running tasks go on. Main thread only.
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/download_info.h"
#include "assets/download_task.h"
#include "platform/core/application.h"
#include "platform/scene/mono_behaviour.h"

class DownloadBehaviour;

class DownloadQueue {
 public:
  explicit DownloadQueue(std::uint32_t priority) : priority(priority) {}

  void AddTask(DownLoadTask::FinishListener listener, DownLoadTask::ProgressListener listener2,
               TorvikHot::AssetsRes::DownloadInfo info, bool errorDialog);
  // The first waiting task, or none.
  std::shared_ptr<DownLoadTask> Dequeue();
  int Count() const { return static_cast<int>(tasks.size()); }
  // KB of the waiting tasks.
  std::uint32_t GetDownloadSize() const;
  int TotalCount() const { return totalCount; }
  int DecompressCount() const { return decompressCount; }
  int GetDecompressCount() const;
  std::vector<std::string> TasksName() const;

  std::uint32_t priority;
  std::deque<std::shared_ptr<DownLoadTask>> tasks;
  int totalCount = 0;       // tasks ever added
  int decompressCount = 0;  // tasks ever added that copy out of the package
};

class RunningTask : public std::enable_shared_from_this<RunningTask> {
 public:
  explicit RunningTask(DownloadBehaviour* owner) : owner(owner) {}
  // Starts the worker loop on the owner; the first task is taken inside this call.
  void Run(std::shared_ptr<DownloadQueue> queue);

  DownloadBehaviour* owner;
  std::shared_ptr<DownLoadTask> task;

 private:
  engine::Task Start(std::shared_ptr<DownloadQueue> queue);
};

class DownloadBehaviour : public engine::MonoBehaviour {
 public:
  static constexpr std::uint32_t kRequiredMaxPriority = 9;

  void AddTask(TorvikHot::AssetsRes::DownloadInfo info, DownLoadTask::FinishListener listener,
               DownLoadTask::ProgressListener listener2, bool errorDialog);
  // Forgets queues, workers and counts; running workers' frame tasks are not stopped.
  void Clear();

  int GetRequiredTasksCount(std::uint32_t maxPriority) const;
  int GetTotalTasksCount() const;
  // KB of the tasks still waiting in queues of priority up to maxPriority.
  std::uint32_t GetDownloadSize(std::uint32_t maxPriority) const;
  // Whether more than 60 % of the tasks up to maxPriority copy out of the package (true for none).
  bool IsDecompress(std::uint32_t maxPriority) const;

  // Selects the running worker whose task has that bundle; GetProcessByBundleName reads its fetch.
  void InitTaskByBundleName(const std::string& bundleName);
  float GetProcessByBundleName() const;
  void RemoveRunning(const RunningTask* worker);

  float WholeProcess() const;
  float RequiredProcess() const;

  int maxConcurrent() const { return maxConcurrent_; }
  const std::vector<std::shared_ptr<RunningTask>>& runningTasks() const { return runningTasks_; }
  int totalCount() const { return totalCount_; }
  int requireCount() const { return requireCount_; }
  std::size_t queueCount() const { return queues_.size(); }

  // The limit for a reachability: 0 none, 2 carrier data, 3 local area network.
  static int LimitFor(engine::NetworkReachability reachability);

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend class RunningTask;
  void AddRunnings();

  int maxConcurrent_ = 0;
  std::list<std::shared_ptr<DownloadQueue>> queues_;
  std::map<std::uint32_t, std::shared_ptr<DownloadQueue>> queuesDic_;
  std::vector<std::shared_ptr<RunningTask>> runningTasks_;
  int totalCount_ = 0;
  int requireCount_ = 0;
  std::shared_ptr<RunningTask> taskTemp_;
};
