#pragma once
// The engine's HTTP client on libcurl: one worker thread runs every transfer of this client in a
// curl multi loop, so the main thread never blocks on the network.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/net/http_request.h"

namespace engine {

class HttpWorker;

class HttpClient {
 public:
  HttpClient();
  // Cancels what is still running (each completes as cancelled) and joins the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request and returns its handle at once. Any thread.
  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options);

  // Runs the request on the calling thread (a worker of the caller's own) and returns when it
  // has ended; onProgress runs on this thread, onComplete is not used. With a sink, the body is
  // handed over piece by piece instead of being collected; a sink that returns false cancels.
  static HttpResponse Perform(HttpRequestOptions options,
                              std::function<bool(std::string_view)> sink = nullptr);

  // Requests queued or running.
  std::size_t activeCount() const;

  // The process-wide client.
  static HttpClient& Shared();

 private:
  std::shared_ptr<HttpWorker> worker_;
};

}  // namespace engine
