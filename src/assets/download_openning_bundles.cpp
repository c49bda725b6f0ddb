/*
 * Works out which bundles the opening update has to fetch and hands them to the download
 * scheduler. DownloadFromSSO is the main path: it checks its inputs, clears leftovers, turns the
 * server text into ssoManifest, waits for the bundle manager and passes the result of
 * ComputeNeedDownload to Queue. The local `manifest` says what is present and is changed while the
 * plan is made; ssoManifest says what is wanted. Queue ends in LoadOver when there is no required
 * task, in StartDownload when the size is small enough, and otherwise in Ask.
 */
#include "assets/download_openning_bundles.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "assets/bundle_manager.h"
#include "assets/catalogue_writer.h"
#include "assets/decode_coroutine.h"
#include "assets/download_behaviour.h"
#include "assets/download_task.h"
#include "assets/my_downloading_ui.h"
#include "assets/res_manager.h"
#include "assets/update_files.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/utils.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"
#include "presentation/ui_common.h"

using TorvikHot::AssetsRes::DownloadInfo;
using TorvikHot::AssetsRes::FullManifest;
namespace UpdateFiles = TorvikHot::AssetsRes::UpdateFiles;

namespace {

// Absent and empty both count as no hash. Callers test this before comparing, because two absent
// optionals would compare equal and look like a match.
bool HasHash(const std::optional<std::string>& hash) { return hash && !hash->empty(); }

// Empty when the file cannot be read; what is not a regular file is refused unopened.
std::string ReadWhole(const std::string& path) {
  std::string text, error;
  if (engine::ReadRegularFile(path, text, error) == engine::FileRead::kNotRegular)
    Logger::LogError("Refused to read " + path + ": " + error);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- start

void DownloadOpenningBundles::Download(FinishedCallback callback) {
  onFinished = std::move(callback);
  Load();
}

// StartFor reuses a component that already exists, so the counters and flags of an earlier run are
// put back here before the new one begins.
void DownloadOpenningBundles::Load() {
  totalDownloaded = 0;
  requireDownloaded = 0;
  waitRegisterQueue.clear();
  newManifest.reset();
  catalogueRefused_ = false;
  requiredPartOver_ = false;
  StartCoroutine(DownloadFromSSO());
}

void DownloadOpenningBundles::RaisePhase(Phase phase, const std::string& info) {
  if (events_->PhaseStep) events_->PhaseStep(phase, info);
}

DownloadOpenningBundles* DownloadOpenningBundles::StartFor(ResManager& owner, MyDownloadingUI* screen,
                                                           std::function<void(std::vector<TexInfo>)> done) {
  // Cleared before anything is queued, because Queue reads its totals from the scheduler and tasks
  // of an earlier run would be counted in. The screen is attached before Download so that it hears
  // the phases from the first one on.
  if (DownloadBehaviour* scheduler = owner.downloadBehaviour()) scheduler->Clear();
  auto* updater = owner.gameObject()->GetComponent<DownloadOpenningBundles>();
  if (!updater) updater = owner.gameObject()->AddComponent<DownloadOpenningBundles>();
  if (screen) screen->Attach(updater->Events());
  updater->Download(FinishedCallback::FromFunction(std::move(done)));
  return updater;
}

engine::Task DownloadOpenningBundles::DownloadFromSSO() {
  try {
    manifest = ResManager::GetManifest();
  } catch (const std::exception& e) {
    Logger::LogException(e);
  }
  if (!BaseDefine::ManifestFromSSO) {
    RaisePhase(Phase::ManifestFail, "No Manifest From SSO");
    co_return;
  }
  if (!manifest || !ResManager::LocalResPath()) {
    BaseDefine::ManifestFromSSO.reset();
    RaisePhase(Phase::ManifestFail, "No local catalogue");
    co_return;
  }
  RaisePhase(Phase::ManifestSuccess, "");

  // What an interrupted update left (downloads in progress, unchecked files, patches) goes first.
  const std::string folder = *ResManager::LocalResPath();
  auto inpack = ResManager::GetInpackManifest();
  UpdateFiles::RemoveLeftovers(folder, [&](const std::string& name) {
    return manifest->Get(name) != nullptr || (inpack && inpack->Get(name) != nullptr);
  });

  const std::string temp = folder + "temp";
  UpdateFiles::Before("place", temp);
  auto write = TorvikHot::DecodeCoroutine::FromMemory(*BaseDefine::ManifestFromSSO, temp);
  co_await write;
  // The error is kept as text instead of being raised inside the try, so that the temporary file
  // and the server text are dropped on success and failure alike before the phase goes out.
  std::string failure;
  try {
    if (write.Success()) ssoManifest = MyManifest::ReadFromText(ReadWhole(temp));
    else failure = "Cannot write the server catalogue to " + temp;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  UpdateFiles::Delete(temp);
  BaseDefine::ManifestFromSSO.reset();
  if (!ssoManifest) {
    RaisePhase(Phase::ManifestFail, failure.empty() ? "The server catalogue cannot be read" : failure);
    co_return;
  }

  // Awaited before the plan is made, since ComputeNeedDownload asks the same manager for its
  // default bundles.
  engine::Task initiate = BundleManager::Instance().Initiate(this, manifest);
  co_await initiate;

  // Queue throws when there is work but no scheduler; caught here, that reaches the listeners as a
  // failed phase.
  try {
    Queue(ComputeNeedDownload(*ssoManifest));
  } catch (const std::exception& e) {
    RaisePhase(Phase::ManifestFail, e.what());
  }
}

// ---------------------------------------------------------------- plan

void DownloadOpenningBundles::AdjustLocaleBundle(MyManifest& sso) {
  // The name is the prefix followed by the language number. When the server catalogue has no
  // bundle for that language, the one for kFallbackLanguage is raised instead.
  std::string name = LocalePrefix + std::to_string(LocalizationManager::GetLanguage());
  if (!sso.GetItem(name)) name = LocalePrefix + std::to_string(kFallbackLanguage);
  if (const MyManifest::Item* item = sso.GetItem(name)) {
    // Changed on a copy and stored back, as GetItem gives read-only access. This has to happen
    // before ComputeNeedDownload walks the items, because the priority decides there whether a
    // bundle is planned or left as optional.
    MyManifest::Item required = *item;
    required.priority = 0;  // the player's script texts come first
    sso.bundleHashMap.Set(name, std::move(required));
  } else {
    Logger::LogError("The locale bundle does not exist: " + name);
  }
}

// Takes the first way that fits. For a 5000 KB bundle: a usable local copy with a 300 KB patch
// gives Patch and 300; no local copy but the wanted file in the package gives Decompress and 0; no
// local copy and a packaged file with a 400 KB patch gives DecompressThenPatch and 400; anything
// else gives Download and 5000. GetPatch returning 0 counts as no patch. A local copy without a
// patch leads to Download whatever the package holds.
DownloadInfo DownloadOpenningBundles::MakeEntry(const MyManifest& sso, const MyManifest::Item& item,
                                                const ABPtr& local) const {
  DownloadInfo entry;
  entry.item = item;
  // A record with isInLocalPath false, as ComputeNeedDownload sets for bundles used from the
  // package, has no file in the bundle folder to patch, so its hash is left out.
  if (local && local->isInLocalPath) entry.currentHash = local->hash;
  entry.inpackHash = ResManager::GetInpackHash(item.bundle);
  std::uint32_t patch = 0;
  if (HasHash(entry.currentHash) && (patch = sso.GetPatch(*entry.currentHash)) != 0) {
    entry.type = DownloadInfo::Type::Patch;
    entry.estimatedSize = patch;
  } else if (!HasHash(entry.currentHash) && HasHash(entry.inpackHash) && entry.inpackHash == item.hash) {
    entry.type = DownloadInfo::Type::Decompress;
    entry.estimatedSize = 0;
  } else if (!HasHash(entry.currentHash) && HasHash(entry.inpackHash) &&
             (patch = sso.GetPatch(*entry.inpackHash)) != 0) {
    entry.type = DownloadInfo::Type::DecompressThenPatch;
    entry.estimatedSize = patch;
  } else {
    entry.type = DownloadInfo::Type::Download;
    entry.estimatedSize = item.size;
  }
  return entry;
}

// Sorts the server's items into four groups: already cached, usable inside the package, optional
// and therefore left out, and planned. The first two are also registered with the ResManager
// instance if there is one; only the last group is returned.
std::vector<DownloadInfo> DownloadOpenningBundles::ComputeNeedDownload(MyManifest& sso) {
  AdjustLocaleBundle(sso);
  auto inpack = ResManager::GetInpackManifest();
  const std::vector<std::string> initBundles = BundleManager::Instance().GetDefaultAllBundles();
  ResManager* front = ResManager::Instance();
  bool changed = false;
  std::vector<DownloadInfo> plan;
  for (const auto& [bundle, item] : sso.bundleHashMap) {
    if (manifest->IsCached(item)) {
      if (front) front->AddAB(manifest->Get(item.bundle));
      continue;
    }
    const auto inpackHash = ResManager::GetInpackHash(item.bundle);
    ABPtr packaged = inpack ? inpack->Get(item.bundle) : nullptr;
    // Stands before the optional test, so optional bundles in the package are recorded too. A
    // local-only bundle is not used in place; if it is required it goes on to the plan, where
    // MakeEntry can choose a copy out of the package.
    if (HasHash(item.hash) && packaged && inpackHash == item.hash &&
        !ResManager::IsBundleLocalOnly(item.bundle)) {
      // The package holds the wanted file: used where it is.
      ABPtr record = manifest->Get(item.bundle);
      // A copy, because the fields set below must not change the package's own catalogue.
      if (!record) record = packaged->Copy();
      record->isInLocalPath = false;
      record->hash = packaged->hash;
      manifest->AddAB(record);
      if (front) front->AddAB(record);
      changed = true;
      continue;
    }
    if (IsOptional(item.priority)) continue;
    ABPtr local = manifest->Get(item.bundle);
    // When the app version does not match, a local copy outside the default bundles is given up.
    // Resetting `local` matters as well: MakeEntry then sees no current hash and cannot plan a
    // patch on top of the discarded copy.
    if (local && !BaseDefine::AppVersionMatching &&
        std::find(initBundles.begin(), initBundles.end(), item.bundle) == initBundles.end()) {
      manifest->BundleFailed(item.bundle);
      Logger::Log("remove appVersion not match bundle " + item.bundle);
      local.reset();
    }
    plan.push_back(MakeEntry(sso, item, local));
    changed = true;
  }
  // One write after the loop covers all records changed in it.
  if (changed) WriteManifest();
  return plan;
}

// ---------------------------------------------------------------- queue and the size question

DownloadBehaviour* DownloadOpenningBundles::Scheduler() const {
  // The ResManager's scheduler is preferred, the one on this object is the fallback, and the
  // result can be null.
  if (ResManager* front = ResManager::Instance())
    if (DownloadBehaviour* scheduler = front->downloadBehaviour()) return scheduler;
  return gameObject()->GetComponent<DownloadBehaviour>();
}

void DownloadOpenningBundles::Queue(std::vector<DownloadInfo> plan) {
  totalDownloadSize = 0;
  baseDownloadSize = 0;
  downloadedSize = 0;
  DownloadBehaviour* scheduler = Scheduler();
  if (!plan.empty()) {
    if (!scheduler) throw std::runtime_error("No download scheduler on the main object");
    DownloadInfo catalogue;
    catalogue.item = ResManager::GenSimpleManifestItem();
    catalogue.item.hash = ssoManifest->GetManifestHash(ResManager::SimpleManifestName);
    catalogue.type = DownloadInfo::Type::Download;
    catalogue.estimatedSize = catalogue.item.size;
    // The catalogue is fetched only together with bundles. At the front of the plan it is added
    // first, which puts it ahead of the other tasks of its own priority.
    plan.insert(plan.begin(), std::move(catalogue));
  }
  // The listeners hold the updater weakly: tasks may outlive it.
  engine::Ref<DownloadOpenningBundles> self(this);
  auto finish = DownLoadTask::FinishListener::FromFunction([self](std::string name, std::uint32_t priority) {
    if (auto* updater = self.get()) updater->OnBundleDownloaded(std::move(name), priority);
  });
  auto progress = DownLoadTask::ProgressListener::FromFunction([self](int percent, DownLoadTask* task) {
    if (auto* updater = self.get()) updater->OnProgressChanged(percent, task);
  });
  for (auto& entry : plan) {
    // Read before the call, because std::move(entry) in the same argument list could empty the
    // entry first.
    const bool required = IsRequired(entry.item.priority);
    scheduler->AddTask(std::move(entry), finish, progress, required);
  }
  requireCount = scheduler ? scheduler->GetRequiredTasksCount(requiredMaxPriority) : 0;
  totalCount = scheduler ? scheduler->GetTotalTasksCount() : 0;
  if (requireCount == 0) {
    LoadOver(totalCount == 0, true);
    return;
  }
  // The scheduler is not null here: without one requireCount is 0 and the method has already
  // returned.
  const std::uint32_t size = scheduler->GetDownloadSize(requiredMaxPriority);
  isDecompress = scheduler->IsDecompress(requiredMaxPriority);
  totalDownloadSize = size;
  // The threshold in megabytes, scaled in 32-bit arithmetic as the setting has always been.
  const auto scaled = [](std::int32_t megabytes, std::uint32_t factor) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(megabytes) * factor);
  };
  // Both limits are in KB. A setting of 10 gives 10,240, and 20,480 on Wi-Fi: 15,000 KB starts at
  // once on Wi-Fi but asks on carrier data, and 20,480 KB asks on both because the comparison is
  // strict. A setting of 0 asks for any size.
  const std::int64_t threshold = scaled(BaseDefine::BundleSize, 1024);
  const std::int64_t wifiThreshold = scaled(BaseDefine::BundleSize, 2048);
  const bool wifi = engine::Application::internetReachability() ==
                    engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  if (static_cast<std::int64_t>(size) < threshold ||
      (static_cast<std::int64_t>(size) < wifiThreshold && wifi))
    StartDownload(size);
  else Ask(size);
}

// Turns KB into megabytes with two decimals: 1536 gives "1.50M", 512 gives ".50M", and right to
// left 1536 gives " 1.50 M".
std::string DownloadOpenningBundles::FormatSize(std::uint32_t kilobytes, bool rightToLeft) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(static_cast<float>(kilobytes) / 1024.0f));
  std::string number = digits;
  if (number.starts_with("0.")) number.erase(0, 1);  // "#.00": no digit before the point below 1
  return rightToLeft ? " " + number + " M" : number + "M";
}

void DownloadOpenningBundles::Ask(std::uint32_t size) {
  engine::Ref<DownloadBehaviour> scheduler(Scheduler());
  // The tasks are already queued, so the scheduler is held back until the player answers.
  // Confirming enables it again; leaving does not touch it.
  if (scheduler) scheduler->set_enabled(false);
  const std::string sizeValue = "size," + std::to_string(size);
  engine::Ref<DownloadOpenningBundles> self(this);
  auto leave = MessageBoxCallback::FromFunction([sizeValue](MessageBox*) {
    Tracker::PostAppsFlyerData2("RejectDownloadResource", sizeValue);
    TorvikHot::Utils::AskQuitGame();
  });
  // The scheduler is held by its own reference, so it is enabled again even if the updater has
  // gone while the box was open.
  auto confirm = MessageBoxCallback::FromFunction([self, scheduler, sizeValue, size](MessageBox* box) {
    Tracker::PostAppsFlyerData2("ConfirmDownloadResource", sizeValue);
    if (auto* behaviour = scheduler.get()) behaviour->set_enabled(true);
    if (auto* updater = self.get()) updater->StartDownload(size);
    if (box) box->Close();
  });
  const std::string title = engine::Format(LocalizationManager::GetString("download_res"),
                                           FormatSize(size, LocalizationManager::RightToLeft()));
  UICommon::ShowMessageBox(title, LocalizationManager::GetString("leave_game"), std::move(leave),
                           LocalizationManager::GetString("confirm"), std::move(confirm), 0, false);
}

// The tasks are already with the scheduler, which runs them by itself; this marks the moment,
// taking the start time and telling the tracker and the listeners.
void DownloadOpenningBundles::StartDownload(std::uint32_t size) {
  Logger::LogYellow("Start download new bundles, bunlde number: " + std::to_string(requireCount));
  downloadStartTime = engine::Time::realtimeSinceStartup();
  Tracker::PostAppsFlyerDataTime("ResourceDownloadStart", "size," + std::to_string(size));
  FireDownloading("StartDownload");
}

void DownloadOpenningBundles::WriteManifest() {
  // Off the main thread: the catalogue is rewritten after every bundle, and a frame must not wait
  // for the disk each time.
  const std::string path = ResManager::ManifestPath();
  UpdateFiles::Before("write", path);
  // ToText runs here on the calling thread, so the writer receives finished text and does not read
  // a catalogue that may change meanwhile.
  TorvikHot::AssetsRes::CatalogueWriter::Write(path, manifest->ToText());
}

ENGINE_REGISTER_TYPE(DownloadOpenningBundles, "DownloadOpenningBundles", engine::MonoBehaviour, )
