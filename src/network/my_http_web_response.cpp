/*
 * Checks the address, runs the GET on a pool thread and leaves its outcome in a block shared with
 * the object being polled. The success flag and the text are plain fields, so a reader must first
 * see keepWaiting return false. Start works on a copy of the request, so later changes through
 * Request have no effect.
 */
#include "network/my_http_web_response.h"

#include <exception>

#include "core/logger.h"
#include "platform/net/http_client.h"
#include "platform/threading/worker_pool.h"

namespace {
bool IsHttpAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    std::string s(scheme);
    if (url.size() < s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}
}  // namespace

MyHttpWebResponse::MyHttpWebResponse(const std::string& url) {
  if (IsHttpAddress(url)) {
    request_.emplace();
    request_->url = url;
  }
}

void MyHttpWebResponse::Start() {
  if (started_) return;
  started_ = true;
  // The worker holds its own reference, so it can still write after the response object is gone.
  auto outcome = outcome_;
  std::optional<engine::HttpRequestOptions> request = request_;
  auto run = [outcome, request]() mutable {
    try {
      if (!request) throw std::invalid_argument("no HTTP request for this address");
      request->onComplete = nullptr;
      request->onProgress = nullptr;
      engine::HttpResponse response = engine::HttpClient::Perform(std::move(*request));
      outcome->success = response.ok();
      outcome->result = response.ok() ? std::move(response.body) : std::move(response.error);
    } catch (const std::exception& e) {
      outcome->success = false;
      outcome->result = e.what();
    }
    // Pairs with the acquire in keepWaiting: a thread that reads true here also sees both fields
    // written above.
    outcome->finished.store(true, std::memory_order_release);
  };
  if (!engine::WorkerPool::Shared().QueueUserWorkItem(run)) {
    outcome_->success = false;
    outcome_->result = "the worker pool is shutting down";
    outcome_->finished.store(true, std::memory_order_release);
  }
}
