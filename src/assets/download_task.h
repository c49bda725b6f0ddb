#pragma once
// One bundle of the opening update: copied out of the package, patched or downloaded into the
// bundle folder, checked against the server catalogue's MD5 where it was written and only then
// moved over the bundle's file, and reported to the updater through the finish listener.
//
// Patches are tried 4 times (the 3rd and 4th after 2 s, each on the next content server), then
// the whole bundle is downloaded up to 20 times (waits of 2, 4, 8, 8, ... s and a server switch
// from the 3rd try on); every try first waits until the network is reachable. A required bundle
// that keeps failing holds the scheduler and puts up the failure dialog (leave or retry); after its
// 20th try it stays in that dialog until the player retries or leaves, so the update never waits
// silently. An optional bundle only logs and reports to analytics, then gives up.
//
// A server catalogue item without an MD5 cannot be checked and is never placed. Main thread only;
// the copies and the patch application run on the worker pool.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/download_info.h"
#include "core/callbacks.h"
#include "network/web_client_timer.h"
#include "platform/scene/object.h"
#include "platform/tasks/task.h"

class DownloadBehaviour;
class MessageBox;

class DownLoadTask : public std::enable_shared_from_this<DownLoadTask> {
 public:
  using DownloadInfo = TorvikHot::AssetsRes::DownloadInfo;
  using FinishListener = TorvikHot::Callback2<std::string, std::uint32_t>;
  using ProgressListener = TorvikHot::Callback2<int, DownLoadTask*>;

  static constexpr int kPatchTries = 4;
  static constexpr int kDownloadTries = 20;
  // From this try on (counted from 0) a failed download is reported and, for a required bundle,
  // puts up the failure dialog.
  static constexpr int kReportFromTry = 5;
  static constexpr float kPatchTimeout = 60;
  static constexpr float kDownloadTimeout = 90;
  static constexpr const char* kRawSuffix = "_raw";
  static constexpr const char* kPatchedSuffix = "_v2";
  static constexpr const char* kCatalogueTempSuffix = "_@temp@";

  DownLoadTask(FinishListener listener, ProgressListener listener2, DownloadInfo item, bool errorDialog);

  // The whole policy; sub-tasks run on the owner. Ends after reporting, or after giving up.
  engine::Task ReqWWW(DownloadBehaviour* owner);

  // Copies the package's file of the bundle to the bundle file; onSuccess(bundleName) only after a
  // successful copy. The copy must match `expectedMd5` (default: the package catalogue's MD5 of the
  // bundle; a package record without one is trusted, as the package is).
  static engine::Task RunInpack(std::string bundleName, TorvikHot::Callback<std::string> onSuccess,
                                std::optional<std::string> expectedMd5 = std::nullopt);
  // The same into any file (the bundle loader's start-up copy names its own).
  static engine::Task RunInpackTo(std::string bundleName, std::string target,
                                  TorvikHot::Callback<std::string> onSuccess,
                                  std::optional<std::string> expectedMd5);

  // One patch try and one download try; both report through FinishInternal on success.
  engine::Task Patch(std::string url, std::string bundleName);
  engine::Task Download(std::string url);

  // False for a missing file and for no expected MD5 (none or empty: nothing can vouch for the
  // file); else an exact comparison with the file's upper-case MD5.
  static bool Md5Matches(const std::string& filePath, const std::optional<std::string>& md5);
  static std::optional<std::string> GetMd5(const std::string& filePath);

  void Finished(const std::string& bundleName) { FinishInternal(bundleName); }
  void FinishInternal(const std::string& bundleName);

  // Waits until the device reports a network, showing the "connect_not_reachable" toast every 11 s.
  static engine::Task CheckNetworkReachable();

  const std::string& BundleName() const { return item.item.bundle; }
  std::uint32_t Priority() const { return item.item.priority; }
  std::uint32_t Size() const { return item.estimatedSize; }
  DownloadInfo::Type Type() const { return item.type; }
  TorvikHot::Network::WebClientTimer* WWWTimer() const { return wwwTimer.get(); }
  bool IsFinished() const { return finished; }
  // The download try about to run (0-based); the failure dialog's retry sets it back to 0.
  int DownloadTry() const { return downloadTry_; }
  // True while a required task that used up its tries waits for the player.
  bool WaitingForPlayer() const { return waitingForPlayer_; }

  // Tests: the reachability wait's toast counter, shared by all tasks.
  static int ShowToastCount() { return showToastCount; }

  DownloadInfo item;
  FinishListener listener;
  ProgressListener listener2;
  bool errorDialog = false;
  bool finished = false;
  std::vector<std::pair<std::string, std::string>> downloadErrors;
  std::shared_ptr<TorvikHot::Network::WebClientTimer> wwwTimer;
  float timeWaiting = 0;
  static inline int showToastCount = 0;

 private:
  engine::Task DownloadTries(DownloadBehaviour* owner);
  void OnDownloadFailed(DownloadBehaviour* owner, const std::string& url);
  void ShowFailDialog(DownloadBehaviour* owner);
  bool HasOpenDialog();
  void OnProgress(int percent, DownLoadTask* task);
  std::string BundleSizeText() const { return std::to_string(item.item.size); }

  int downloadTry_ = 0;
  bool waitingForPlayer_ = false;
  bool retryPressed_ = false;
  std::vector<engine::Ref<MessageBox>> dialogs_;
};
