#pragma once
// One running libcurl transfer of an HttpRequest (worker thread only): the easy handle, the
// body sink (text buffer or temporary file), header collection and progress reporting.
#include <curl/curl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/http_request.h"

namespace engine {

class HttpTransfer {
 public:
  // A body sink that receives each piece of the body (instead of the text buffer or the file);
  // returning false stops the transfer as cancelled.
  using DataSink = std::function<bool(std::string_view)>;

  explicit HttpTransfer(std::shared_ptr<HttpRequest> request);
  // A transfer run on the calling thread: progress, the sink and the completion stay on it.
  HttpTransfer(std::shared_ptr<HttpRequest> request, DataSink sink);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Prepares the handle; on failure the transfer is finished with the error and false returned.
  bool Setup();
  CURL* easy() const { return easy_; }
  const std::shared_ptr<HttpRequest>& request() const { return request_; }

  // Builds the response (moving the file into place on success) and hands it to the main thread.
  void Finish(CURLcode code);
  void FinishCancelled();
  void FinishWithError(HttpResult result, std::string error);

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow);
  void ReportProgress(int percent);
  void CloseFile();
  void Complete(HttpResponse response);

  std::shared_ptr<HttpRequest> request_;
  CURL* easy_ = nullptr;
  curl_mime* mime_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string tempFile_;
  bool blocking_ = false;
  DataSink sink_;
  bool sinkStopped_ = false;
  bool writeFailed_ = false;
  int writeErrno_ = 0;
  bool wantsProgress_ = false;
  bool isPost_ = false;
  int lastPercent_ = -1;
  std::string reason_;  // reason phrase of the last status line
  HttpResponse response_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
