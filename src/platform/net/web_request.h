#pragma once
// The engine's unified web request: one GET interface over URL schemes. "file://<path>" and
// "jar:file://<package>!/assets/<name>" are served here; other schemes (http, https) plug in a
// handler. Completion is always published on a later main-thread drain, never inside the send call.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/async_operation.h"

namespace engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

struct WebResponse {
  WebRequestResult result = WebRequestResult::Success;
  long responseCode = 0;
  std::string error;  // empty on success
  std::string body;
};

// What a scheme handler sees of one request. Its methods are safe on any thread.
class WebRequestJob {
 public:
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  const std::map<std::string, std::string>& headers() const { return headers_; }
  int timeoutSeconds() const { return timeout_; }  // 0: none
  bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  void ReportProgress(float progress) { progress_.store(progress, std::memory_order_release); }
  float progress() const { return progress_.load(std::memory_order_acquire); }
  // Hands the outcome to the main thread; only the first call counts.
  void Finish(WebResponse response);

 private:
  friend class WebRequest;
  std::string url_, method_;
  std::map<std::string, std::string> headers_;
  int timeout_ = 0;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  std::atomic<float> progress_{0};
  std::mutex mutex_;
  std::function<void(WebResponse)> deliver_;  // runs on the main thread
};

class WebRequestHandler {
 public:
  virtual ~WebRequestHandler() = default;
  // Starts the transfer; the handler calls job->Finish exactly once, from any thread.
  virtual void Start(std::shared_ptr<WebRequestJob> job) = 0;
};

class WebRequest;

class WebRequestAsyncOperation : public AsyncOperation {
 public:
  const std::shared_ptr<WebRequest>& webRequest() const { return request_; }

 private:
  friend class WebRequest;
  std::shared_ptr<WebRequest> request_;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);

  void SetRequestHeader(const std::string& name, const std::string& value);
  void set_timeout(int seconds) { timeout_ = seconds; }
  // Once per request; a second call returns the first operation while the caller keeps it.
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  // Completes the request as failed ("Request aborted") on the next drain; a later answer is ignored.
  void Abort();

  const std::string& url() const { return url_; }
  bool isDone() const { return result_ != WebRequestResult::InProgress; }
  WebRequestResult result() const { return result_; }
  bool isNetworkError() const { return result_ == WebRequestResult::ConnectionError; }
  bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const std::string& bytes() const { return body_; }
  const std::string& text() const { return body_; }
  float downloadProgress() const;

  // Handlers by lower-case scheme ("http", "https"); file and jar are built in and cannot be replaced.
  static void RegisterHandler(const std::string& scheme, std::shared_ptr<WebRequestHandler> handler);
  static void UnregisterHandler(const std::string& scheme);

 private:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  void Deliver(WebResponse response);

  std::string url_;
  std::map<std::string, std::string> headers_;
  int timeout_ = 0;
  std::shared_ptr<WebRequestJob> job_;
  std::weak_ptr<WebRequestAsyncOperation> operation_;  // the operation owns this request
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string body_;
};

// The local path of a "file://" URL (percent-decoded); empty when it is not one.
std::string FileUrlToPath(const std::string& url);

}  // namespace engine
