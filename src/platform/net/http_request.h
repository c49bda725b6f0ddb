#pragma once
// One HTTP request of the engine's client: what to send, what came back, and the handle the
// caller polls or cancels. The transfer runs on the client's worker thread; progress and the
// completion reach the caller on the main thread (through engine::MainThread).
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpResult {
  Success,
  Cancelled,
  NetworkError,  // no complete answer: name lookup, connect, time-out, broken transfer
  HttpError,     // the server answered with a status of 400 or above
  FileError,     // the body could not be written or moved into place
};

struct HttpResponse {
  HttpResult result = HttpResult::NetworkError;
  long statusCode = 0;  // 0 when no answer arrived
  // Header lines of the final answer (after redirects), in the order received.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;   // text requests only; a file request leaves it empty
  std::string error;  // empty on success, otherwise the full failure text

  bool ok() const { return result == HttpResult::Success; }
  // Case-insensitive lookup of the first header of that name.
  std::optional<std::string> Header(std::string_view name) const;
};

// The one file part of a multipart form.
struct HttpFormFile {
  std::string fieldName{};
  std::string fileName{};
  std::string contentType = "application/octet-stream";
  std::string data{};
};

struct HttpRequestOptions {
  std::string url{};  // http or https only; https verifies the peer

  // When set, the body goes to tempFile (default: targetFile + ".download") and is moved onto
  // targetFile only after a complete successful answer; otherwise the temporary file is removed.
  std::string targetFile{};
  std::string tempFile{};

  // A multipart/form-data POST when any field or the file part is given; a GET otherwise.
  std::vector<std::pair<std::string, std::string>> formFields{};
  std::optional<HttpFormFile> formFile{};

  std::chrono::milliseconds timeout{0};         // the whole transfer; 0 means no limit
  std::chrono::milliseconds connectTimeout{0};  // 0 means libcurl's default
  // Ends the transfer as a network error when no byte arrives for this long (rounded up to whole
  // seconds); unlike `timeout`, a slow but steady transfer may take as long as it needs. 0: never.
  std::chrono::milliseconds stallTimeout{0};

  // Main thread. Percentages 0-100 of the download (of the upload for a POST), each change once,
  // in order; only when the size is known.
  std::function<void(int percent)> onProgress{};
  // Main thread, once, after isDone() turned true.
  std::function<void(const HttpResponse&)> onComplete{};
};

class HttpClient;

class HttpRequest {
 public:
  explicit HttpRequest(HttpRequestOptions options) : options_(std::move(options)) {}

  const std::string& url() const { return options_.url; }
  // Main thread: true once the completion has been handed over; response() is valid from then on.
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  const HttpResponse& response() const { return response_; }
  // The last percentage handed to the main thread.
  int progress() const { return progress_.load(std::memory_order_relaxed); }
  // Any thread. A request not finished yet completes with HttpResult::Cancelled.
  void Cancel();
  bool cancelRequested() const { return cancel_.load(std::memory_order_acquire); }

 private:
  friend class HttpClient;
  friend class HttpTransfer;

  HttpRequestOptions options_;
  HttpResponse response_;
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<int> progress_{0};
  std::function<void()> wake_;  // set by the client before the request is queued
};

}  // namespace engine
