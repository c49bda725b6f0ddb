// The opening update as bundle tasks report: registration once "manifest2" has matched, the end
// of the required part, progress, and the final refresh of "manifest_".
#include <exception>

#include "assets/catalogue_text.h"
#include "assets/download_behaviour.h"
#include "assets/download_openning_bundles.h"
#include "assets/download_task.h"
#include "assets/res_manager.h"
#include "assets/safe_file_name.h"
#include "assets/update_files.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_utility.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "presentation/ui_common.h"

using TorvikHot::AssetsRes::FullManifest;
namespace UpdateFiles = TorvikHot::AssetsRes::UpdateFiles;

namespace {

constexpr const char* kStreamBytesPrefix = "streambytes_";
constexpr const char* kRescuePanel = "GameButtonPanel";

}  // namespace

// Runs once per bundle that a task reports as in place. The order counts: the required count goes
// up first, then the bundle is registered or the catalogue read, and only then are the two end
// conditions tested. If "manifest2" is the last required bundle to arrive, RegisterQueue has
// therefore already registered the waiting bundles when LoadOver calls the completion callback.
void DownloadOpenningBundles::OnBundleDownloaded(std::string name, std::uint32_t priority) {
  if (!IsRequired(priority)) {
    Logger::LogGreen("Download bundle: " + name);
  } else {
    Logger::LogGreen("Download required bundle: " + name);
    ++requireDownloaded;
    FireDownloading(name);
  }
  if (name == ResManager::SimpleManifestName) {
    // DownLoadTask::Download leaves the catalogue under this temporary suffix, so "manifest_"
    // stays as it was until the match below succeeds.
    newManifest = ReadManifest(ResManager::BundleToLocalFile(name) + DownLoadTask::kCatalogueTempSuffix);
    if (newManifest->MatchTo(*ssoManifest)) {
      RegisterQueue();
    } else {
      // A catalogue that differs from the server's cannot say what arrived bundles are: nothing more
      // is started, registered or refreshed, and the only way on is leaving.
      newManifest.reset();
      catalogueRefused_ = true;
      if (DownloadBehaviour* scheduler = Scheduler()) scheduler->set_enabled(false);
      Tracker::PostAppsFlyerData("ManifestNotMatch", "");
      UICommon::ShowMessageBox(LocalizationManager::GetString("manifest_not_match"),
                               LocalizationManager::GetString("ok"),
                               MessageBoxCallback::FromFunction([](MessageBox*) { Lua::QuitGame(); }),
                               std::nullopt, nullptr, 0, true);
    }
  } else {
    Register(name);
  }
  if (IsRequired(priority) && requireDownloaded == requireCount && !catalogueRefused_) LoadOver(false, false);
  // Required and optional bundles both count here, so this holds on the last report of the whole
  // plan. After a refused catalogue the refresh is skipped, but the component is still destroyed.
  if (++totalDownloaded == totalCount) {
    if (newManifest && !catalogueRefused_) {
      manifest->Refresh(*newManifest);
      WriteManifest();
    }
    engine::Object::Destroy(this);
  }
}

// Until newManifest is set there is no record to look a name up in, so early arrivals wait in
// waitRegisterQueue and RegisterQueue handles them later.
void DownloadOpenningBundles::Register(const std::string& name) {
  if (catalogueRefused_) return;
  if (!newManifest) {
    waitRegisterQueue.push_back(name);
    return;
  }
  ABPtr record = newManifest->Get(name);
  if (!record) {
    Logger::LogError("Register failed. No such bundle: " + name);
    return;
  }
  // Marked before AddAb, so that both the local catalogue and the ResManager receive the record as
  // a local bundle.
  record->isInLocalPath = true;
  AddAb(record);
  WriteManifest();
}

void DownloadOpenningBundles::RegisterQueue() {
  // With nothing waiting, neither the image string is copied nor the catalogue written here.
  // LoadOver is not affected, because it takes the images from newManifest itself.
  if (waitRegisterQueue.empty() || !newManifest) return;
  for (const auto& name : waitRegisterQueue) {
    ABPtr record = newManifest->Get(name);
    if (!record) {
      Logger::LogError("Register failed. No such bundle: " + name);
      // A name the catalogue lacks is logged and passed over, so it does not hold up the names
      // behind it; the clear below drops it too.
      continue;
    }
    record->isInLocalPath = true;
    AddAb(record);
  }
  manifest->SetImageString(*newManifest);
  // One write covers the whole queue, whereas Register writes after each bundle.
  WriteManifest();
  waitRegisterQueue.clear();
}

void DownloadOpenningBundles::AddAb(const ABPtr& record) {
  manifest->AddAB(record);
  if (ResManager* front = ResManager::Instance()) front->AddAB(record);
  if (!record->bundle.starts_with(kStreamBytesPrefix)) return;
  // The world-map file cached from the old bundle is rebuilt from the new one. The bundle name is
  // one safe file-name component, so the file stays inside the persistent folder.
  if (!TorvikHot::AssetsRes::IsSafeFileName(record->bundle)) return;
  // A bundle "streambytes_x", for example, removes "streambytes_x.bytes".
  UpdateFiles::Delete(engine::Application::persistentDataPath() + "/" + record->bundle + ".bytes");
}

// Returns an empty catalogue instead of null when the file cannot be read or parsed, so the caller
// can compare the result without a null test.
std::shared_ptr<FullManifest> DownloadOpenningBundles::ReadManifest(const std::string& path) {
  std::shared_ptr<FullManifest> read;
  try {
    auto text = TorvikHot::AssetsRes::ReadWholeFile(path);  // refuses what is not a regular file
    if (!text) throw std::runtime_error("Cannot read " + path);
    read = FullManifest::ReadFromString(*text);
  } catch (const std::exception& e) {
    Logger::LogException(e);
  }
  // Outside the try block, so the temporary file goes whether or not parsing succeeded.
  UpdateFiles::Delete(path);
  return read ? read : std::make_shared<FullManifest>();
}

void DownloadOpenningBundles::LoadOver(bool destroy, bool ignoreTracker) {
  if (requiredPartOver_) return;  // the completion is heard once per run
  // Set before the callback runs, so a call that comes back into LoadOver from there returns at
  // once.
  requiredPartOver_ = true;
  Tracker::PostAppsFlyerDataTime(ignoreTracker ? "ResourceNoNeedDownload" : "ResourceDownloadSuccess");
  engine::Debug::Log("ResourceDownload Time " +
                     std::to_string(engine::Time::realtimeSinceStartup() - downloadStartTime));
  RaisePhase(Phase::DownloadSuccess, "");
  if (onFinished) {
    std::vector<TexInfo> images;
    try {
      // A run that downloaded no catalogue has no newManifest and takes its images from the local
      // one. An exception here leaves the list empty, and the callback is still called.
      auto current = newManifest ? newManifest : manifest;
      if (current) images = current->GetTexInfos().value_or(std::vector<TexInfo>{});
    } catch (const std::exception& e) {
      Logger::LogException(e);
    }
    onFinished(images);
  }
  if (destroy) engine::Object::Destroy(this);
  if (engine::GameObject* panel = engine::GameObject::Find(kRescuePanel)) engine::Object::Destroy(panel);
  BaseDefine::UpdateAppVersion();
}

void DownloadOpenningBundles::FireDownloading(const std::string& name) {
  // Called after requireDownloaded went up, so the count passed on includes the bundle named.
  if (events_->Downloading && isDecompress) events_->Downloading(requireDownloaded, requireCount, name);
}

void DownloadOpenningBundles::OnProgressChanged(int percent, DownLoadTask* task) {
  if (!events_->DownloadingProcess || isDecompress || !task || !IsRequired(task->Priority())) return;
  // Widened to 64 bits because size times percent can pass the 32-bit range: 50,000,000 times 100
  // is 5,000,000,000. With a base of 1000 KB, a 400 KB bundle at 50 percent gives 20,000, then
  // 200, and so 1200 KB done.
  const auto product = static_cast<std::uint64_t>(task->Size()) * static_cast<std::uint64_t>(percent);
  downloadedSize = baseDownloadSize + static_cast<std::uint32_t>(static_cast<float>(product) * 0.01f);
  events_->DownloadingProcess(static_cast<float>(downloadedSize), static_cast<float>(totalDownloadSize),
                              task->BundleName());
  // At 100 percent the size moves into the base, so the next bundle counts on from there: 1000
  // plus 400 makes 1400.
  if (percent == 100) baseDownloadSize += task->Size();
}
