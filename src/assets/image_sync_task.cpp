/*
 * Transfers images to and from the server, one job at a time. The static entry points pack a job
 * into a message for the main object, where ImageDownloader unpacks it into syncJobs_. One
 * coroutine, begun in Start, polls that list and awaits each transfer before taking the next job;
 * a success is reported to Lua, and a failed job is not queued again. Separately, ImageSelectProxy
 * passes a received image path on to the LuaBehaviour of its own object.
 */
#include "assets/image_sync_task.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "assets/safe_file_name.h"
#include "core/base_define.h"
#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_manager.h"
#include "network/web_client_timer.h"
#include "platform/core/file_access.h"
#include "platform/net/http_client.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

// ---------------------------------------------------------------- jobs

std::string SyncJob::ToString() const {
  return std::string(download ? "Download" : "Upload") + ":" + std::to_string(uid) + ":" + serverIcon + ":" +
         localFilePath;
}

// FromValue reads these four fields by position, so order and count must change in both places
// together.
engine::Value SyncJob::ToValue() const {
  return engine::Value(engine::ValueArray{engine::Value(uid), engine::Value(download),
                                          engine::Value(serverIcon), engine::Value(localFilePath)});
}

std::optional<SyncJob> SyncJob::FromValue(const engine::Value& value) {
  const engine::ValueArray& fields = value.array();
  // The as<bool>() test asks whether the field holds a bool, not whether it is true, so an
  // upload's false passes. A wrong count or type gives none, which SyncImageWithServer ignores.
  if (fields.size() != 4 || !fields[1].as<bool>()) return std::nullopt;
  SyncJob job;
  job.uid = fields[0].integer();
  job.download = *fields[1].as<bool>();
  job.serverIcon = fields[2].string();
  job.localFilePath = fields[3].string();
  return job;
}

void ImageSyncTask::DownloadImage(std::int64_t uid, const std::string& serverIcon,
                                  const std::string& localPath) {
  if (serverIcon.empty() || localPath.empty()) return;
  Queue(SyncJob{uid, true, serverIcon, localPath});
}

void ImageSyncTask::UploadImage(std::int64_t uid, const std::string& localPath) {
  if (localPath.empty()) return;
  Queue(SyncJob{uid, false, "", localPath});
}

void ImageSyncTask::Queue(const SyncJob& job) {
  // Without the main object there is nobody to run the job: it is dropped.
  if (engine::GameObject* main = engine::GameObject::Find(kMainObject))
    main->SendMessage(kSyncMessage, job.ToValue(), engine::SendMessageOptions::DontRequireReceiver);
}

// ---------------------------------------------------------------- the job loop

bool ImageDownloader::ReceiveMessage(const std::string& method, const engine::Value& arg) {
  if (method != ImageSyncTask::kSyncMessage) return false;
  SyncImageWithServer(SyncJob::FromValue(arg));
  // The message counts as handled even when its job could not be unpacked.
  return true;
}

void ImageDownloader::SyncImageWithServer(const std::optional<SyncJob>& job) {
  if (!job) return;
  // Only waiting jobs are compared: a job of that uid already running does not block a new one.
  const bool waiting = std::any_of(syncJobs_.begin(), syncJobs_.end(), [&](const SyncJob& queued) {
    return queued.uid == job->uid && queued.download == job->download;
  });
  // The waiting job wins and the new one is dropped, even if its icon or path differs.
  if (waiting) return;
  // Downloads queue at the back, uploads jump to the front, and the newest upload runs first: with
  // D1 and D2 waiting, U3 and then U4 give U4, U3, D1, D2.
  if (job->download) syncJobs_.push_back(*job);
  else syncJobs_.insert(syncJobs_.begin(), *job);
}

void ImageDownloader::Start() { StartCoroutine(CheckJobQueue()); }

engine::Task ImageDownloader::CheckJobQueue() {
  for (;;) {
    if (syncJobs_.empty()) {
      // This wait is also what hands control back while the list is empty; without it the loop
      // would spin forever.
      co_await engine::WaitForSeconds(kIdlePoll);
      continue;
    }
    // The job is copied out and removed before the transfer is awaited, because messages arriving
    // meanwhile can insert into the vector and would invalidate a reference into it.
    SyncJob job = syncJobs_.front();
    syncJobs_.erase(syncJobs_.begin());
    if (job.download) co_await DownloadImageInternal(job.serverIcon, job.localFilePath);
    else co_await UploadImageInternal(job.uid, job.localFilePath);
  }
}

engine::Task ImageDownloader::DownloadImageInternal(std::string serverIcon, std::string localPath) {
  // The icon name is appended to the download URL, so anything but a plain file name ends the job
  // before a request is made.
  if (!TorvikHot::AssetsRes::IsSafeFileName(serverIcon)) {
    Logger::LogError("download error the icon name is not a plain file name: " + serverIcon);
    co_return;
  }
  TorvikHot::Network::WebClientTimer fetch(BaseDefine::DownloadHeaderImageURL + serverIcon, localPath,
                                           kDownloadTimeout);
  co_await fetch;
  if (fetch.error) {
    Logger::Log("download error " + *fetch.error);
    co_return;
  }
  // Lua receives the icon name, not the local path the image was written to.
  LuaManager::Instance().CallMyFuntion("ImageDownloaded", {engine::lua::LuaValue(serverIcon)});
}

engine::Task ImageDownloader::UploadImageInternal(std::int64_t uid, std::string localPath) {
  std::error_code ignored;
  // A file that is gone by the time the job runs ends it without a log line or a call to Lua.
  if (!std::filesystem::exists(localPath, ignored)) co_return;
  engine::HttpRequestOptions options;
  // Whatever is thrown while reading the file or building the form is logged and ends only this
  // job; if it escaped, it would reach CheckJobQueue, which has no handler.
  try {
    std::string bytes, error;
    if (engine::ReadRegularFile(localPath, bytes, error) != engine::FileRead::kRead)
      throw std::runtime_error("cannot read " + localPath + ": " + error);
    Logger::Log("byte data length " + std::to_string(bytes.size()));
    options.url = BaseDefine::UploadHeaderImageURL;
    options.formFields = {{"uid", std::to_string(uid)}, {"localPath", localPath}};
    options.formFile = engine::HttpFormFile{
        "fileUpload", std::filesystem::path(localPath).filename().string(), "image/jpeg", std::move(bytes)};
    // The form has no limit of its own; a stalled server would hold every later job back.
    options.timeout = std::chrono::seconds(kUploadTimeoutSeconds);
  } catch (const std::exception& e) {
    Logger::LogError(e.what());
    co_return;
  }
  auto request = engine::HttpClient::Shared().Send(std::move(options));
  // The wait's lambda holds only this raw pointer, so `request` must stay alive in the coroutine
  // until the answer is there; `response` below refers into it as well.
  engine::HttpRequest* sent = request.get();
  engine::WaitUntil answered([sent] { return sent->isDone(); });
  co_await answered;
  const engine::HttpResponse& response = request->response();
  if (response.ok()) LuaManager::Instance().CallMyFuntion("ImageUpdated", {engine::lua::LuaValue(uid)});
  else Logger::Log("upload error " + localPath + "  error:" + response.error);
}

// ---------------------------------------------------------------- the image chooser's answer

void ImageSelectProxy::OnReceiveImagePath(const std::string& imagePath) {
  Logger::Log("OnReceiveImagePath " + imagePath);
  if (imagePath.empty()) return;
  Logger::Log("received image path " + imagePath);
  // Without a LuaBehaviour on the same object the path is logged and goes no further.
  if (auto* host = gameObject()->GetComponent<LuaBehaviour>())
    host->CallMethod("OnReceiveImagePath", engine::lua::LuaValue(imagePath));
}

// ImageDownloader registers no method here: its message comes in through ReceiveMessage, which
// compares the name itself.
ENGINE_REGISTER_TYPE(ImageDownloader, "ImageDownloader", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(ImageSelectProxy, "ImageSelectProxy", engine::MonoBehaviour,
                     .Method("OnReceiveImagePath", &ImageSelectProxy::OnReceiveImagePath))
