/*
 * Brings one bundle into the local bundle folder by copying it out of the package, patching the
 * file already there or downloading it whole, and falls back to the whole download when the other
 * ways fail. ReqWWW picks the way from item.type and ends in DownloadTries, which repeats single
 * tries with growing waits and changes of content server. Patch and Download each make one try and
 * report success through FinishInternal, which calls the listener and sets finished; the loops
 * test that flag after each awaited try. For a required bundle the failure dialog takes part
 * through downloadTry_, which its retry button sets back to zero.
 */
#include "assets/download_task.h"

#include <algorithm>
#include <exception>

#include "assets/bs_diff_patch.h"
#include "assets/checked_file.h"
#include "assets/decode_coroutine.h"
#include "assets/download_behaviour.h"
#include "assets/res_manager.h"
#include "assets/safe_file_name.h"
#include "assets/update_files.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/utils.h"
#include "network/tracker.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/net/http_url.h"
#include "platform/net/web_request.h"
#include "platform/threading/worker_pool.h"
#include "presentation/ui_common.h"

namespace {

using TorvikHot::AssetsRes::PlaceResult;
using TorvikHot::AssetsRes::UpdateFiles::Before;
using TorvikHot::AssetsRes::UpdateFiles::Delete;

// "a/b/c" gives "c", a text without a slash comes back whole, and one that ends in a slash gives
// an empty string.
std::string LastSegment(const std::string& url) {
  auto slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// The selected content server's address of a file below the platform folder; empty (logged) while
// the sign-on gave no content server or for a name that is not one safe file-name component.
std::string RemoteAddress(const std::string& folder, const std::string& fileName) {
  if (!TorvikHot::AssetsRes::IsSafeFileName(fileName)) {
    Logger::LogError("Refused unsafe bundle name: " + fileName);
    return {};
  }
  try {
    return BaseDefine::SERVER_CDN_URL() + folder + fileName;
  } catch (const std::exception& e) {
    Logger::LogError(std::string("No content server: ") + e.what());
    return {};
  }
}

// An absent hash and an empty one both count as no hash.
bool HasHash(const std::optional<std::string>& hash) { return hash && !hash->empty(); }

}  // namespace

// The required flag is kept as errorDialog: it decides whether repeated failure is put to the
// player or the task gives up quietly.
DownLoadTask::DownLoadTask(FinishListener finish, ProgressListener progress, DownloadInfo info, bool required)
    : item(std::move(info)),
      listener(std::move(finish)),
      listener2(std::move(progress)),
      errorDialog(required) {}

// ---------------------------------------------------------------- the policy

engine::Task DownLoadTask::ReqWWW(DownloadBehaviour* owner) {
  // The worker that runs this task holds it, but a dialog's buttons may outlive the worker.
  auto self = shared_from_this();
  const std::string name = item.item.bundle;
  if (name.empty()) {
    Logger::LogWarning("WWWFileUrl is null");
    co_return;
  }
  if (item.type == DownloadInfo::Type::Decompress) {
    auto onCopied =
        TorvikHot::Callback<std::string>::FromFunction([this](std::string copied) { Finished(copied); });
    // Checked against the server's hash, so a packaged bundle of another content fails here and is
    // downloaded instead.
    engine::Task copy = RunInpack(name, std::move(onCopied), item.item.hash);
    co_await copy;
    if (finished) {
      Logger::Log("Copied out of the package: " + name);
      co_return;
    }
    // The copy did not finish the task, so the patch branches below are passed over and the whole
    // file is downloaded.
    item.type = DownloadInfo::Type::Download;
  }
  if (item.type == DownloadInfo::Type::DecompressThenPatch) {
    // Runs only if the copy succeeded. The packaged bundle is now the local file, so its hash
    // becomes the one the patch is looked up by; the type change also tells the code after the
    // wait that the copy worked.
    auto onCopied = TorvikHot::Callback<std::string>::FromFunction([this](std::string) {
      item.type = DownloadInfo::Type::Patch;
      item.currentHash = item.inpackHash;
    });
    // Checked against the package's own hash, not the server's, because this file is just the base
    // that the patch is applied to.
    engine::Task copy = RunInpack(name, std::move(onCopied), item.inpackHash);
    co_await copy;
    if (item.type != DownloadInfo::Type::Patch) item.type = DownloadInfo::Type::Download;
  }
  if (item.type == DownloadInfo::Type::Patch && HasHash(item.currentHash)) {
    Logger::LogGreen("Start patch:" + name);
    std::string url;
    for (int k = 0; k < kPatchTries; ++k) {
      // The first two tries follow each other at once; from the third on, each waits two seconds
      // and changes the content server first.
      if (k >= 2) co_await engine::WaitForSeconds(2);
      engine::Task reachable = CheckNetworkReachable();
      co_await reachable;
      if (k >= 2) BaseDefine::ChangeCDNPath();
      // A patch is stored under the MD5 of the file it applies to, so the current hash picks the
      // patch. The address is built anew on each pass because ChangeCDNPath may have changed the
      // server.
      url = RemoteAddress("Patches/", *item.currentHash);
      // Without an address there is nothing to fetch, so the remaining patch tries are given up in
      // favour of the download.
      if (url.empty()) break;
      engine::Task patch = Patch(url, name);
      co_await patch;
      if (finished) co_return;
    }
    Logger::LogWarning("Failed to patch:" + engine::UrlWithoutQuery(url));
  }
  engine::Task tries = DownloadTries(owner);
  co_await tries;
}

// Repeats Download until the bundle is in. An optional bundle ends after kDownloadTries failures
// without its listener being called; a required one stays in the loop and starts over each time
// the player presses retry.
engine::Task DownLoadTask::DownloadTries(DownloadBehaviour* owner) {
  const std::string name = item.item.bundle;
  downloadTry_ = 0;
  for (;;) {
    if (!HasHash(item.item.hash)) {
      // Nothing could vouch for the file, so none is fetched: straight to what a bundle that
      // keeps failing does.
      Logger::LogError("Refused bundle without an MD5 in the server catalogue: " + name);
      downloadTry_ = kDownloadTries;
    }
    if (downloadTry_ >= kDownloadTries) {
      Logger::LogError("Failed to download bundle " + name + " after " + std::to_string(kDownloadTries) +
                       " tries");
      if (!errorDialog) co_return;
      // A required bundle stays in its failure dialog: the player retries (the tries start over)
      // or leaves.
      waitingForPlayer_ = true;
      // The last failed try may have opened a dialog already through OnDownloadFailed, and a
      // second one is not put on top of it.
      if (!HasOpenDialog()) {
        if (owner) owner->set_enabled(false);
        ShowFailDialog(owner);
      }
      // The retry button sets downloadTry_ to 0, which ends this wait. If the hash is missing, the
      // check at the top of the loop then leads straight back here.
      engine::WaitUntil retried([this] { return downloadTry_ < kDownloadTries; });
      co_await retried;
      waitingForPlayer_ = false;
      continue;
    }
    // Copied before the waits, so a retry pressed during them does not change the delay or the
    // server choice of the try under way.
    const int n = downloadTry_;
    // Tries 0 and 1 start at once, try 2 waits 2 seconds, try 3 waits 4, and from try 4 on the
    // wait stays at 8, since the shift is capped at 3.
    if (n >= 2) co_await engine::WaitForSeconds(static_cast<double>(1 << std::min(3, n - 1)));
    engine::Task reachable = CheckNetworkReachable();
    co_await reachable;
    if (n >= 2) BaseDefine::ChangeCDNPath();
    const std::string url = RemoteAddress("", name);
    if (!url.empty()) {
      engine::Task download = Download(url);
      co_await download;
      if (finished) co_return;
    }
    // Reached for an empty address as well, so a missing content server uses up tries like a
    // failed transfer.
    OnDownloadFailed(owner, url);
    ++downloadTry_;
  }
}

void DownLoadTask::OnDownloadFailed(DownloadBehaviour* owner, const std::string& url) {
  const int n = downloadTry_;  // a retry pressed during the try made it try 0 again
  if (n >= kReportFromTry) {
    std::map<std::string, std::string> fields{{"bundleSize", BundleSizeText()},
                                              {"bundleName", item.item.bundle},
                                              {"isRequired", errorDialog ? "True" : "False"}};
    fields["uid"] = BaseDefine::GetUserId();
    try {
      // Reading the device id may throw; the report is then sent without that field.
      fields["deviceId"] = BaseDefine::GetDeviceId();
    } catch (const std::exception& e) {
      Logger::LogException(e);
    }
    Tracker::PostAppsFlyerData3("ResourceDownloadFailed", fields);
  }
  if (errorDialog && n >= kReportFromTry) {
    // The scheduler is switched off while the player decides; the retry button switches it on
    // again.
    if (owner) owner->set_enabled(false);
    ShowFailDialog(owner);
  } else {
    Logger::Log("Download:" + engine::UrlWithoutQuery(url) + " Retry :" + std::to_string(n + 1));
  }
}

bool DownLoadTask::HasOpenDialog() {
  // References to boxes that no longer exist are dropped first, so a dialog already gone does not
  // count as open.
  std::erase_if(dialogs_, [](const engine::Ref<MessageBox>& box) { return !box; });
  return !dialogs_.empty();
}

// Both buttons hold a shared reference to the task, so it lives as long as they do. The scheduler
// is held through a Ref and looked up again on the press, because it may have been destroyed in
// the meantime.
void DownLoadTask::ShowFailDialog(DownloadBehaviour* owner) {
  auto self = shared_from_this();
  engine::Ref<DownloadBehaviour> scheduler(owner);
  auto leave = MessageBoxCallback::FromFunction([self](MessageBox*) {
    Tracker::PostAppsFlyerData3("ResourceDownloadFailed_LeaveGame",
                                {{"bundleSize", self->BundleSizeText()}, {"bundleName", self->BundleName()}});
    TorvikHot::Utils::AskQuitGame();
  });
  auto retry = MessageBoxCallback::FromFunction([self, scheduler](MessageBox* box) {
    Tracker::PostAppsFlyerData3("ResourceDownloadFailed_Retry",
                                {{"bundleSize", self->BundleSizeText()}, {"bundleName", self->BundleName()}});
    if (DownloadBehaviour* behaviour = scheduler.get()) behaviour->set_enabled(true);
    // Releases the wait in DownloadTries. If a try is still running, its failure is then counted
    // as that of try 0.
    self->downloadTry_ = 0;
    if (box) box->Close();
  });
  MessageBox* box =
      UICommon::ShowMessageBox(LocalizationManager::GetString("download_fail") + "\n" + item.item.bundle,
                               LocalizationManager::GetString("leave_game"), std::move(leave),
                               LocalizationManager::GetString("retry"), std::move(retry), 0, true);
  if (box) dialogs_.emplace_back(box);
}

// ---------------------------------------------------------------- one try

engine::Task DownLoadTask::Patch(std::string url, std::string bundleName) {
  // The last part of the address is the MD5 of the old file, and the patch is saved locally under
  // that same name.
  const std::string oldMd5 = LastSegment(url);
  const std::string patchFile = ResManager::BundleToLocalFile(oldMd5);
  const std::string oldFile = ResManager::BundleToLocalFile(bundleName);
  if (patchFile.empty() || oldFile.empty()) co_return;
  Before("fetch", patchFile);
  wwwTimer = std::make_shared<TorvikHot::Network::WebClientTimer>(
      url, patchFile, kPatchTimeout, [this](int percent, DownLoadTask* task) { OnProgress(percent, task); },
      this);
  // A copy of its own, so the wait and the error test below stay with this transfer even if
  // wwwTimer is replaced.
  auto fetch = wwwTimer;
  // Named waits: temporaries inside a co_await expression do not live reliably across it (g++ 12).
  engine::WaitUntil fetched([fetch] { return !fetch->keepWaiting(); });
  co_await fetched;
  if (fetch->error) {
    Logger::LogError("patch error: " + engine::UrlWithoutQuery(url) + ":" + *fetch->error);
    co_return;
  }
  // Applied and checked on the worker pool; the patched file replaces the old one only when its
  // MD5 is the catalogue's, by a rename in the bundle folder.
  const std::string newFile = oldFile + kPatchedSuffix;
  const std::string expected = item.item.hash.value_or("");
  // Bounds the size of the patched output, based on the size the catalogue gives for the bundle.
  const std::int64_t maxNewSize = TorvikHot::BSDiffPatch::MaxNewSize(item.item.size);
  Before("patch", newFile);
  // The job works on captured copies and touches no member of the task, since it runs on another
  // thread.
  auto job = engine::WorkerPool::Shared().Run([oldFile, patchFile, newFile, expected, maxNewSize] {
    try {
      TorvikHot::BSDiffPatch::ApplyFile(oldFile, patchFile, newFile, maxNewSize);
    } catch (...) {
      // A half-written output is removed before the exception goes on to mark the job as failed.
      // The error_code form keeps a failed removal from throwing in its place.
      std::error_code ec;
      std::filesystem::remove(newFile, ec);
      throw;
    }
    return TorvikHot::AssetsRes::PlaceIfMd5Matches(newFile, oldFile, expected);
  });
  engine::WaitUntil applied([job] { return job->isDone(); });
  co_await applied;
  // The patch is of no further use whatever the outcome; another try fetches it again.
  Delete(patchFile);
  if (job->status() != engine::PoolTaskBase::Status::Succeeded) {
    Logger::LogException("Patching " + bundleName + " failed: " +
                         (job->isCanceled() ? std::string("the worker pool stopped") : job->error()));
    co_return;
  }
  if (job->result() != PlaceResult::Placed) {
    Logger::LogWarning("Patched " + bundleName +
                       " refused: " + TorvikHot::AssetsRes::ToString(job->result()));
    co_return;
  }
  Logger::LogGreen("Patched:" + bundleName);
  FinishInternal(bundleName);
}

// One try: the transfer goes to a raw file beside the bundle, which is then decoded and checked
// against the catalogue's MD5 on its way to the target. Any early return leaves finished unset,
// which DownloadTries counts as a failure.
engine::Task DownLoadTask::Download(std::string url) {
  const std::string fileName = LastSegment(url);
  const std::string bundleFile = ResManager::BundleToLocalFile(fileName);
  if (bundleFile.empty()) co_return;
  const std::string raw = bundleFile + kRawSuffix;
  Logger::LogYellow("DownLoad bundleName :" + fileName);
  Before("fetch", raw);
  wwwTimer = std::make_shared<TorvikHot::Network::WebClientTimer>(
      url, raw, kDownloadTimeout, [this](int percent, DownLoadTask* task) { OnProgress(percent, task); },
      this);
  auto fetch = wwwTimer;
  // Named waits: temporaries inside a co_await expression do not live reliably across it (g++ 12).
  engine::WaitUntil fetched([fetch] { return !fetch->keepWaiting(); });
  co_await fetched;
  if (fetch->error) {
    downloadErrors = {{"bundleSize", BundleSizeText()}, {"bundleName", fileName}, {"error", *fetch->error}};
    Tracker::PostAppsFlyerData3("ResourceDownloadError", {downloadErrors.begin(), downloadErrors.end()});
    Logger::LogError("download error: " + engine::UrlWithoutQuery(url) + ":" + *fetch->error);
    co_return;
  }
  const bool catalogue = fileName == ResManager::SimpleManifestName;
  // The catalogue is kept apart under a temporary suffix, where the opening update's
  // OnBundleDownloaded reads and compares it; other bundles go straight to their final name.
  const std::string target = catalogue ? bundleFile + kCatalogueTempSuffix : bundleFile;
  Before("place", target);
  auto place = TorvikHot::DecodeCoroutine::FromFile(raw, target, item.item.hash.value_or(""));
  co_await place;
  // Removed before the result is looked at, so a refused file does not stay behind either.
  Delete(raw);
  if (!place.Success()) {
    if (catalogue)
      Logger::LogFormat("Download bundle name {0}, fileName {1}, item name {2}, item hash {3}, match {4}",
                        fileName, target, item.item.bundle, item.item.hash.value_or(""), "False");
    co_return;
  }
  FinishInternal(fileName);
}

void DownLoadTask::OnProgress(int percent, DownLoadTask* task) {
  // A report without a task is passed on with this one, so the listener can read size, priority
  // and name.
  if (listener2) listener2(percent, task ? task : this);
}

void DownLoadTask::FinishInternal(const std::string& bundleName) {
  Logger::Log("Finished: " + bundleName);
  // The listener runs before finished is set, so by the time the awaiting loop sees the flag, the
  // opening update has already handled the bundle.
  if (listener) listener(bundleName, item.item.priority);
  finished = true;
}

// ---------------------------------------------------------------- package copy, checks, reachability

engine::Task DownLoadTask::RunInpack(std::string bundleName, TorvikHot::Callback<std::string> onSuccess,
                                     std::optional<std::string> expectedMd5) {
  // Worked out in its own statement because the call below moves bundleName away, and the order in
  // which arguments are evaluated is not fixed.
  std::string target = ResManager::BundleToLocalFile(bundleName);
  engine::Task copy =
      RunInpackTo(std::move(bundleName), std::move(target), std::move(onSuccess), std::move(expectedMd5));
  co_await copy;
}

// Copies one bundle from the package to target. Success is told only through onSuccess; each
// failure logs and returns without calling it, so callers recognise failure by what the callback
// did not change.
engine::Task DownLoadTask::RunInpackTo(std::string bundleName, std::string target,
                                       TorvikHot::Callback<std::string> onSuccess,
                                       std::optional<std::string> expectedMd5) {
  if (!TorvikHot::AssetsRes::IsSafeFileName(bundleName) || target.empty()) {
    Logger::LogError("Refused to copy the bundle with the unsafe name \"" + bundleName +
                     "\" out of the package");
    co_return;
  }
  // On Android the packaged assets lie inside the application archive and have no path of their
  // own, so they are read through a jar address.
  auto request =
      engine::WebRequest::Get("jar:file://" + engine::Application::dataPath() + "!/assets/" + bundleName);
  auto operation = request->SendWebRequest();
  co_await operation;
  if (!request->error().empty()) {
    engine::Debug::Log("Fail load file:" + request->error());
    engine::Debug::LogError(request->error());
    co_return;
  }
  // A hash given by the caller takes precedence; the package catalogue's is looked up when none
  // was given.
  if (!expectedMd5) {
    auto packaged = ResManager::GetInpackHash(bundleName);
    if (HasHash(packaged)) expectedMd5 = packaged;
  }
  std::string error;
  // The folder has to exist before the file can be placed in it.
  if (!engine::CreatePrivateFolders(std::filesystem::path(target).parent_path().string(), error)) {
    Logger::LogError("Failed to run inpack: " + bundleName + " (" + error + ")");
    co_return;
  }
  Before("place", target);
  auto place = TorvikHot::DecodeCoroutine::FromMemory(request->bytes(), target, expectedMd5);
  co_await place;
  if (!place.Success()) {
    Logger::LogError("Failed to run inpack: " + bundleName);
    co_return;
  }
  if (onSuccess) onSuccess(bundleName);
}

// A missing file, or an absent or empty hash, counts as no match, and both are tested before the
// file is read. If the MD5 cannot be computed, the empty optional differs from the given hash and
// the answer is again false.
bool DownLoadTask::Md5Matches(const std::string& filePath, const std::optional<std::string>& md5) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath, ec)) return false;
  if (!HasHash(md5)) return false;
  return GetMd5(filePath) == md5;
}

std::optional<std::string> DownLoadTask::GetMd5(const std::string& filePath) {
  return TorvikHot::AssetsRes::FileMd5(filePath);
}

// Returns at once when there is a network; otherwise it checks once a second, with no limit, so an
// offline spell uses up no tries.
engine::Task DownLoadTask::CheckNetworkReachable() {
  showToastCount = 0;
  while (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    if (showToastCount == 0) UICommon::ShowToast(LocalizationManager::GetString("connect_not_reachable"));
    // The count runs from 0 to 10 and then starts over, so the toast appears on the first check
    // and on every eleventh after it, about 11 seconds apart.
    if (++showToastCount > 10) showToastCount = 0;
    co_await engine::WaitForSeconds(1);
  }
}
