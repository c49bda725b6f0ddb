#pragma once
// The sound-pack mirror: keeps the local folder `localPath` in step with the remote folder `url`.
// A check compares the remote index "config.txt" with the local copy of it and queues one job per
// file that is new or changed; the jobs run one at a time (DownloadJob), and each finished file is
// recorded in the local index. Progress counts bytes over everything this mirror has queued since
// it was made. A transfer that breaks off pauses the mirror until the device has a network again;
// the broken file is fetched again by the next check. No local file is ever deleted.
//
// The local index is rewritten whole through a temporary file and a rename, one line per entry,
// entries matched by their name field. Main thread only, except the static pause flag, which the
// job threads read.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assets/down_load_item.h"
#include "assets/download_job.h"
#include "core/callbacks.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/tasks/task.h"

class DownloadHandler : public std::enable_shared_from_this<DownloadHandler> {
 public:
  static constexpr const char* kConfigName = "config.txt";
  // While set, running jobs neither read nor write. Shared by every mirror.
  static inline std::atomic<bool> isPause{false};

  // `owner` runs the mirror's frame tasks; `bundleFolder` is the folder that holds `folderName`.
  // An empty address logs "Url is Null". The local folder is made when missing.
  static std::shared_ptr<DownloadHandler> Create(engine::MonoBehaviour* owner, std::string url,
                                                 std::string folderName, const std::string& bundleFolder);
  ~DownloadHandler();
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;

  // Replaces all three callbacks, absent ones included.
  void RegistEvent(TorvikHot::Callback2<float, float> listener, TorvikHot::Callback<> onFinish,
                   TorvikHot::Callback<> onInterrupt);
  // Compares the indexes and queues the jobs; true when at least one is queued. Throws
  // SoundPackIndexError when the local index has a malformed line.
  bool CheckResource();
  // Checks first when nothing is queued, then starts the next job unless one is running.
  void StartTask();
  void PauseDownload(bool pause) { isPause.store(pause, std::memory_order_release); }
  bool IsFinished() const { return totalSize == 0 || (totalSize > 0 && totalSize == progress); }
  bool IsDownloading() const { return lastTask != nullptr; }
  std::int64_t GetTotalSize() const { return totalSize; }
  std::int64_t GetCurrent() const { return progress; }

  std::string url;
  std::string folderName;
  std::string localPath;  // ends with "/"
  std::string configName = kConfigName;
  engine::Ref<engine::MonoBehaviour> owner;
  std::deque<std::shared_ptr<DownloadJob>> tasks;
  std::shared_ptr<DownloadJob> lastTask;
  TorvikHot::Callback2<float, float> listener;
  TorvikHot::Callback<> onFinish;
  TorvikHot::Callback<> onInterrupt;
  std::int64_t totalSize = 0;
  std::int64_t progress = 0;

  // The local index as it stands (empty when there is none).
  SoundPackIndex::Entries LoadLocalCfg() const;

 private:
  DownloadHandler() = default;
  void StartTaskJob();
  void Attach(DownloadJob& job);
  void Detach(DownloadJob& job);
  void OnLoading(float bytes);
  void GetNextTask();
  void OnInterrupt();
  void AfterJob();
  static engine::Task CheckNetworkReachable(std::weak_ptr<DownloadHandler> self);
  void Resume();

  std::string ConfigPath() const { return localPath + configName; }
  std::vector<std::string> GetLocalConfigContent();
  // Every line whose name field is one of the entries' names becomes that entry's line; entries
  // with no line yet are added when `appendMissing`. Rewrites the file only when it changed.
  void RecordEntries(const std::vector<DownLoadItem>& entries, bool appendMissing);
};
