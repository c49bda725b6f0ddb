#pragma once
// The engine's HTTP client on libcurl: one worker thread runs every transfer of this client in a
// curl multi loop, so the main thread never blocks on the network.
#include <memory>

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

  // Requests queued or running.
  std::size_t activeCount() const;

  // The process-wide client.
  static HttpClient& Shared();

 private:
  std::shared_ptr<HttpWorker> worker_;
};

}  // namespace engine
