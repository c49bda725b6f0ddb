#pragma once
// The opening update, a component of the main object, run once per sign-on: it reads the server
// catalogue of the sign-on answer, compares it bundle by bundle with the local and package
// catalogues, registers the bundles that are current (or usable in the package) at once, and queues
// every other bundle of priority below 100 on the download scheduler (copy out of the package,
// patch or download; the downloaded full catalogue "manifest2" first), asking the player first when
// the required download is large. Bundles that arrive are registered once "manifest2" has arrived
// and matched the server catalogue. When every required bundle (priority below 10) is in, the
// completion callback given to Download hears the image list and start-up goes on; optional
// bundles keep arriving; after the last one the local catalogue is refreshed from "manifest2",
// saved, and the component destroys itself.
//
//   auto* updater = mainObject->AddComponent<DownloadOpenningBundles>();
//   screen->Attach(updater->Events());                 // phase, size and count progress
//   updater->Download(DownloadOpenningBundles::FinishedCallback::FromFunction(onRequiredBundlesIn));
//
// StartFor is the front door's opening updater (ResManager::DownloadBundles): it clears the
// download runner, takes or adds the updater on the main object, attaches the progress screen and
// starts the run.
//
// Every catalogue the update writes ("manifest_") goes through a temporary file and a rename; files
// an interrupted update left behind are removed when the next one starts. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/download_info.h"
#include "assets/full_manifest.h"
#include "assets/my_manifest.h"
#include "assets/opening_update_events.h"
#include "assets/tex_info.h"
#include "core/callbacks.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

class DownLoadTask;
class DownloadBehaviour;
class MyDownloadingUI;
class ResManager;

class DownloadOpenningBundles : public engine::MonoBehaviour {
 public:
  using Phase = OpeningUpdatePhase;

  static constexpr const char* LocalePrefix = "lualocale_";
  static constexpr std::uint32_t requiredMaxPriority = 9;
  static constexpr std::uint32_t optionalPriority = 100;
  // The language whose locale bundle stands in when the player's language has none.
  static constexpr int kFallbackLanguage = 10;

  using FinishedCallback = TorvikHot::Callback<std::vector<TexInfo>>;

  // The events: PhaseStep (info is the failure text of ManifestFail, empty otherwise), Downloading
  // (required bundles done and queued, in a run that mostly copies out of the package) and
  // DownloadingProcess (KB done and KB of the required download, in every other run). Raised only
  // while someone listens.
  const std::shared_ptr<OpeningUpdateEvents>& Events() const { return events_; }

  // The front door's opening updater: see above.
  static DownloadOpenningBundles* StartFor(ResManager& owner, MyDownloadingUI* screen,
                                           std::function<void(std::vector<TexInfo>)> done);

  // Starts a run. onFinished is called at most once, when every required bundle is in, with the
  // image entries of the current catalogue.
  void Download(FinishedCallback onFinished);

  static bool IsRequired(std::uint32_t priority) { return priority < 10; }
  static bool IsOptional(std::uint32_t priority) { return priority >= 100; }

  // Listeners of every bundle task.
  void OnBundleDownloaded(std::string bundleName, std::uint32_t priority);
  void OnProgressChanged(int progressPercentage, DownLoadTask* task);
  // Ends the required part: analytics, phase 3, the completion callback, the rescue panel removed,
  // this build's version stored.
  void LoadOver(bool destroy, bool ignoreTracker);
  void OnManifestDownloaded() { RegisterQueue(); }

  // The plan for a server catalogue (registers what is current or usable in the package).
  std::vector<TorvikHot::AssetsRes::DownloadInfo> ComputeNeedDownload(MyManifest& sso);
  // "{0:#.00}M" of kilobytes as megabytes (".50M" for half a megabyte).
  static std::string FormatSize(std::uint32_t kilobytes, bool rightToLeft);

  int requireCount = 0;
  int requireDownloaded = 0;
  int totalCount = 0;
  int totalDownloaded = 0;
  std::uint32_t baseDownloadSize = 0;
  std::uint32_t downloadedSize = 0;
  std::uint32_t totalDownloadSize = 0;
  FinishedCallback onFinished;
  std::shared_ptr<MyManifest> ssoManifest;
  std::shared_ptr<TorvikHot::AssetsRes::FullManifest> manifest;
  std::shared_ptr<TorvikHot::AssetsRes::FullManifest> newManifest;
  std::vector<std::string> waitRegisterQueue;
  double downloadStartTime = 0;
  bool isDecompress = false;

  // The downloaded catalogue differed from the server's: nothing more is registered or refreshed.
  bool catalogueRefused() const { return catalogueRefused_; }
  bool requiredPartOver() const { return requiredPartOver_; }

 private:
  engine::Task DownloadFromSSO();
  void Load();
  void AdjustLocaleBundle(MyManifest& sso);
  TorvikHot::AssetsRes::DownloadInfo MakeEntry(const MyManifest& sso, const MyManifest::Item& item,
                                               const ABPtr& local) const;
  void Queue(std::vector<TorvikHot::AssetsRes::DownloadInfo> plan);
  void Ask(std::uint32_t size);
  void StartDownload(std::uint32_t size);
  void RaisePhase(Phase phase, const std::string& info);

  void Register(const std::string& name);
  void RegisterQueue();
  void AddAb(const ABPtr& record);
  std::shared_ptr<TorvikHot::AssetsRes::FullManifest> ReadManifest(const std::string& path);
  void FireDownloading(const std::string& name);
  void WriteManifest();
  DownloadBehaviour* Scheduler() const;

  std::shared_ptr<OpeningUpdateEvents> events_ = std::make_shared<OpeningUpdateEvents>();
  bool catalogueRefused_ = false;
  bool requiredPartOver_ = false;
};
