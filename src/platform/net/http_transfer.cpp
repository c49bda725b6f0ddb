/*
 * Takes one request through a curl easy handle, from its options to a finished response. Setup
 * configures the handle, curl then feeds the static callbacks, and Finish turns the result code
 * and the flags they left into one outcome. Each ending goes through Complete, which publishes
 * directly for a blocking transfer and through the main thread otherwise. A failed Setup has
 * already ended the request, so Finish must not follow it. The object must not move once Setup has
 * run, because curl holds pointers to it.
 */
#include "platform/net/http_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/file_access.h"
#include "platform/core/main_thread.h"

namespace engine {
namespace {

// Header lines still carry their line ending, which goes here too; text of nothing but blanks
// gives an empty string.
std::string Trim(std::string_view s) {
  auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  auto end = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(begin, end - begin + 1));
}

}  // namespace

HttpTransfer::HttpTransfer(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

// Blocking even when the sink is empty; the body then goes to the file or into the response as
// usual.
HttpTransfer::HttpTransfer(std::shared_ptr<HttpRequest> request, DataSink sink)
    : request_(std::move(request)), blocking_(true), sink_(std::move(sink)) {}

// The form goes after the easy handle that refers to it. Nothing is reported from here: the
// request must have been completed before.
HttpTransfer::~HttpTransfer() {
  CloseFile();
  if (easy_) curl_easy_cleanup(easy_);
  if (mime_) curl_mime_free(mime_);
}

bool HttpTransfer::Setup() {
  const HttpRequestOptions& o = request_->options_;
  easy_ = curl_easy_init();
  if (!easy_) {
    FinishWithError(HttpResult::NetworkError, "cannot create an HTTP transfer");
    return false;
  }

  if (!o.targetFile.empty()) {
    tempFile_ = o.tempFile.empty() ? o.targetFile + ".download" : o.tempFile;
    std::string reason;
    file_ = OpenPrivateFileForWriting(tempFile_, reason);
    if (!file_) {
      std::string error = "cannot open " + tempFile_ + ": " + reason;
      tempFile_.clear();  // nothing of ours to remove
      FinishWithError(HttpResult::FileError, std::move(error));
      return false;
    }
  }

  curl_easy_setopt(easy_, CURLOPT_URL, o.url.c_str());
  // Redirects have their own list, so an answer cannot lead the transfer to another scheme.
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its time-outs, which does not work in a process with
  // several threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "torvik-client");
  // libcurl writes into this member, so it has to live as long as the handle.
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  // Progress calls are off by default. They are needed even without onProgress, because OnProgress
  // is also where a running transfer notices a cancel.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  if (o.timeout.count() > 0)
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
  if (o.connectTimeout.count() > 0)
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
  if (o.stallTimeout.count() > 0) {
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds: 1500 ms gives 2, and 1 ms gives 1 rather than 0, which would
    // switch the check off.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>((o.stallTimeout.count() + 999) / 1000));
  }

  wantsProgress_ = static_cast<bool>(o.onProgress);
  isPost_ = !o.formFields.empty() || o.formFile.has_value();
  if (isPost_) {
    mime_ = curl_mime_init(easy_);
    for (const auto& [name, value] : o.formFields) {
      curl_mimepart* part = curl_mime_addpart(mime_);
      curl_mime_name(part, name.c_str());
      // libcurl copies the bytes, so the form does not depend on the options afterwards.
      curl_mime_data(part, value.data(), value.size());
    }
    if (o.formFile) {
      curl_mimepart* part = curl_mime_addpart(mime_);
      curl_mime_name(part, o.formFile->fieldName.c_str());
      curl_mime_filename(part, o.formFile->fileName.c_str());
      curl_mime_type(part, o.formFile->contentType.c_str());
      curl_mime_data(part, o.formFile->data.data(), o.formFile->data.size());
    }
    // The handle only borrows the form; it stays ours to free.
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
  }
  return true;
}

// Returning fewer bytes than were given makes libcurl abort. The status is not looked at here, so
// the body of an error page takes the same way as any other.
size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  size_t bytes = size * count;
  if (t->sink_) {
    if (!t->sink_(std::string_view(data, bytes))) {
      // libcurl will report just a write error; this flag lets Finish tell a stop by the sink from
      // a real failure.
      t->sinkStopped_ = true;
      return 0;
    }
  } else if (t->file_) {
    if (std::fwrite(data, 1, bytes, t->file_) != bytes) {
      t->writeFailed_ = true;
      // Saved at once, since later calls may overwrite errno before Finish builds the message.
      t->writeErrno_ = errno;
      return 0;  // makes libcurl stop with a write error
    }
  } else {
    t->response_.body.append(data, bytes);
  }
  return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect or an interim status) replaces what came before.
    t->response_.headers.clear();
    auto code = line.find(' ');
    // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found".
    // With no second space it stays empty.
    auto reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    t->reason_ = reason == std::string_view::npos ? std::string() : Trim(line.substr(reason + 1));
    return bytes;
  }
  // Splits at the first colon, so a value may contain more of them. The blank line that ends the
  // headers has none and is skipped.
  auto colon = line.find(':');
  if (colon != std::string_view::npos)
    t->response_.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  return bytes;
}

int HttpTransfer::OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                             curl_off_t ulNow) {
  auto* t = static_cast<HttpTransfer*>(self);
  // Comes before the early returns below, so that a cancel also works when the size is unknown.
  if (t->request_->cancelRequested()) return 1;  // aborts the transfer
  curl_off_t total = t->isPost_ ? ulTotal : dlTotal;
  curl_off_t now = t->isPost_ ? ulNow : dlNow;
  // The total is 0 as long as the size is not known, which would also make the division below
  // fail.
  if (total <= 0) return 0;
  long status = 0;
  curl_easy_getinfo(t->easy_, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400 && !t->isPost_) return 0;  // the body of an error page is no progress
  // 512 of 2048 bytes gives 25.
  t->ReportProgress(static_cast<int>(std::clamp<curl_off_t>(now * 100 / total, 0, 100)));
  return 0;
}

// curl calls far more often than the percentage changes, so repeats are dropped here, before
// anything is posted.
void HttpTransfer::ReportProgress(int percent) {
  if (percent == lastPercent_ || !wantsProgress_) return;
  lastPercent_ = percent;
  if (blocking_) {
    request_->progress_.store(percent, std::memory_order_relaxed);
    request_->options_.onProgress(percent);
    return;
  }
  // Captures the request, not this transfer, which may be gone by the time the main thread runs
  // the call. onProgress is tested again there because Complete clears it.
  MainThread::Post([request = request_, percent] {
    request->progress_.store(percent, std::memory_order_relaxed);
    if (request->options_.onProgress) request->options_.onProgress(percent);
  });
}

// May be called repeatedly. fclose writes out buffered bytes, so a full disk may show up only
// here; an earlier write error keeps its own errno.
void HttpTransfer::CloseFile() {
  if (!file_) return;
  if (std::fclose(file_) != 0 && !writeFailed_) {
    writeFailed_ = true;
    writeErrno_ = errno;
  }
  file_ = nullptr;
}

void HttpTransfer::Finish(CURLcode code) {
  // Checked first because a stop from a callback also reaches us as a curl error code and would
  // otherwise be reported as a failure.
  if (request_->cancelRequested() || sinkStopped_) return FinishCancelled();
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  response_.statusCode = status;
  // Closed before the test below, since closing can itself fail, and before the file is moved.
  CloseFile();
  // Tested ahead of the curl code: a failed write also makes curl fail, and the saved errno says
  // more.
  if (writeFailed_) {
    return FinishWithError(HttpResult::FileError,
                           "cannot write " + tempFile_ + ": " + std::strerror(writeErrno_));
  }
  if (code != CURLE_OK) {
    std::string text = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    return FinishWithError(HttpResult::NetworkError, std::move(text));
  }
  // curl counts an error status as a successful transfer, so it has to be caught here, before the
  // file can reach its target.
  if (status >= 400) {
    std::string text = "HTTP error " + std::to_string(status);
    if (!reason_.empty()) text += " " + reason_;
    return FinishWithError(HttpResult::HttpError, std::move(text));
  }
  if (!tempFile_.empty()) {
    std::error_code ec;
    // If the move fails, FinishWithError removes the temporary file.
    std::filesystem::rename(tempFile_, request_->options_.targetFile, ec);
    if (ec) {
      return FinishWithError(HttpResult::FileError, "cannot move " + tempFile_ + " to " +
                                                        request_->options_.targetFile + ": " + ec.message());
    }
  }
  response_.result = HttpResult::Success;
  Complete(std::move(response_));
}

void HttpTransfer::FinishCancelled() { FinishWithError(HttpResult::Cancelled, "cancelled"); }

// The file is closed before it is removed, as some platforms refuse to delete an open one. A
// failed removal is ignored, so the original error is what gets reported.
void HttpTransfer::FinishWithError(HttpResult result, std::string error) {
  CloseFile();
  // A broken download is of no use to anyone; only a complete one ever reaches the target.
  if (!tempFile_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tempFile_, ec);
  }
  response_.result = result;
  response_.error = std::move(error);
  // A text request keeps what arrived, so the caller can still read the body of an error page.
  if (!request_->options_.targetFile.empty()) response_.body.clear();
  Complete(std::move(response_));
}

void HttpTransfer::Complete(HttpResponse response) {
  auto request = request_;
  // Written before `done_` is set with release order, so whoever sees isDone() return true also
  // sees the whole response.
  request->response_ = std::move(response);
  if (blocking_) {
    if (request->response_.ok()) request->progress_.store(100, std::memory_order_relaxed);
    request->done_.store(true, std::memory_order_release);
    return;
  }
  MainThread::Post([request] {
    if (request->response_.ok()) request->progress_.store(100, std::memory_order_relaxed);
    request->done_.store(true, std::memory_order_release);
    // Both callbacks are taken out of the request before the call. Whatever they captured is then
    // released, even the request's own handle, which would otherwise keep itself alive.
    auto onComplete = std::move(request->options_.onComplete);
    request->options_.onComplete = nullptr;
    request->options_.onProgress = nullptr;
    if (onComplete) onComplete(request->response_);
  });
}

}  // namespace engine
