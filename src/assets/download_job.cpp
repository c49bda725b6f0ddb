/*
 * Moves one file from the server to disk on a worker thread and brings the outcome back to the
 * main thread. StartDownLoad hands Run copies of the settings, a weak reference to the job and the
 * shared Control, so the thread does not read the job's members. Run writes the body through a
 * throttling sink, checks it, renames it and sends its reports through Post; the destructor
 * cancels through Control and joins. GetServerCfg stands apart and fetches the index on the
 * caller's thread.
 */
#include "assets/download_job.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "assets/download_handler.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::shared_ptr<DownloadJob> DownloadJob::Create(const std::string& folderUrl, const std::string& folderPath,
                                                 DownLoadItem item) {
  std::shared_ptr<DownloadJob> job(new DownloadJob());
  job->url = folderUrl + item.itemName;
  job->savePath = folderPath + item.itemName;
  job->item = std::move(item);
  return job;
}

DownloadJob::~DownloadJob() {
  // Cancel comes first, or the join would wait for the whole throttled transfer. The thread holds
  // just a weak reference, so this destructor does not run on the thread it joins.
  control_->stop.Cancel();
  if (thread_.joinable()) thread_.join();
}

void DownloadJob::StartDownLoad() {
  // A thread that has finished stays joinable until it is joined, so a job cannot be started a
  // second time.
  if (thread_.joinable()) return;
  thread_ =
      std::thread(&DownloadJob::Run, weak_from_this(), control_, url, savePath, item.itemSize, cacheSize);
}

void DownloadJob::Post(const std::weak_ptr<DownloadJob>& self, Report report, float bytes) {
  engine::MainThread::Post([self, report, bytes] {
    // This reference keeps the job alive while its own callback lets go of it, as the mirror does
    // on completion.
    std::shared_ptr<DownloadJob> job = self.lock();
    if (!job) return;
    switch (report) {
      case Report::Loading: job->onLoading(bytes); break;
      case Report::Complete: job->onComplete(); break;
      case Report::Interrupt: job->onInterrupt(); break;
    }
  });
}

void DownloadJob::Run(std::weak_ptr<DownloadJob> self, std::shared_ptr<Control> control, std::string url,
                      std::string savePath, std::uint32_t expectedSize, int cacheSize) {
  const std::string tempPath = savePath + kTempSuffix;
  const std::size_t block = cacheSize > 0 ? static_cast<std::size_t>(cacheSize) : kCacheSize;
  File file;
  try {
    std::error_code ec;
    std::filesystem::remove(tempPath, ec);
    file.reset(std::fopen(tempPath.c_str(), "wb"));
    if (!file) throw std::runtime_error("Cannot create " + tempPath);

    std::uint64_t written = 0;
    bool writeFailed = false;
    // Cuts the data into blocks: 10,000 bytes at 4096 go out as 4096, 4096 and 1808, with a sleep
    // after each. While paused, `at` stays put, so the same bytes are tried again after the next
    // sleep.
    auto sink = [&](std::string_view data) {
      for (std::size_t at = 0; at < data.size();) {
        if (control->stop.IsCancelled()) return false;
        if (!DownloadHandler::isPause.load(std::memory_order_acquire)) {
          const std::size_t n = std::min(block, data.size() - at);
          if (std::fwrite(data.data() + at, 1, n, file.get()) != n) {
            writeFailed = true;
            return false;
          }
          at += n;
          written += n;
          Post(self, Report::Loading, static_cast<float>(n));
        }
        if (!control->stop.SleepFor(kTurnSleep)) return false;
      }
      return true;
    };
    engine::HttpRequestOptions request;
    request.url = url;
    // No total limit is set, since the sleeps make large files slow: 1 MiB is 256 blocks and takes
    // at least 25.6 s.
    request.connectTimeout = kRequestTimeout;
    request.stallTimeout = kRequestTimeout;
    engine::HttpResponse response = engine::HttpClient::Perform(std::move(request), sink);
    // A cancelled sink also ends the request early, so this test must come before those that
    // report a failure.
    if (control->stop.IsCancelled()) {
      file.reset();
      return;  // the mirror is gone: nobody to tell
    }
    if (writeFailed) throw std::runtime_error("Cannot write " + tempPath);
    if (!response.ok())
      throw std::runtime_error(
          url + ": " +
          (response.error.empty() ? "status " + std::to_string(response.statusCode) : response.error));
    // Flushed by hand because FileCloser ignores the result of fclose, and a full disk may show up
    // only when the buffer is written out.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("Cannot write " + tempPath);
    file.reset();
    if (written < expectedSize)
      throw std::runtime_error(url + " arrived short: " + std::to_string(written) + " of " +
                               std::to_string(expectedSize) + " bytes");
    std::filesystem::rename(tempPath, savePath, ec);
    if (ec) throw std::runtime_error("Cannot move " + tempPath + " to " + savePath + ": " + ec.message());
    Post(self, Report::Complete);
  } catch (const std::exception& e) {
    file.reset();
    engine::Debug::LogError(e.what());
    Post(self, Report::Interrupt);
  }
}

SoundPackIndex::Entries DownloadJob::GetServerCfg(const std::string& folderUrl) {
  // Only a web address: an empty or bare one must not turn into a host name of its own.
  if (!folderUrl.starts_with("http://") && !folderUrl.starts_with("https://")) return {};
  std::string body;
  engine::HttpRequestOptions request;
  request.url = folderUrl + DownloadHandler::kConfigName;
  request.timeout = kRequestTimeout;
  engine::HttpResponse response = engine::HttpClient::Perform(std::move(request), [&](std::string_view data) {
    body.append(data);
    return true;
  });
  // Tested before parsing, or the text of an error page would be read as index lines.
  if (response.statusCode >= 400) return {};
  // A transfer that broke off keeps only its whole lines: a cut line could carry a cut size.
  if (!response.ok()) body.erase(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
  return SoundPackIndex::Parse(body, true);
}
