/*
 * Runs one HTTP GET as a small state machine driven by polling. The first keepWaiting sends the
 * request, whose callbacks write only to a shared Completion; later polls pass progress on, add up
 * frame time and copy the outcome into the public fields through End. Those fields are meaningful
 * only once keepWaiting has returned false.
 */
#include "network/web_client_timer.h"

#include <exception>

#include "core/date_time_utility.h"
#include "core/logger.h"
#include "platform/core/time.h"
#include "platform/net/http_client.h"
#include "platform/net/http_url.h"

namespace TorvikHot::Network {

WebClientTimer::WebClientTimer(std::string address, std::optional<std::string> targetPath, float limit,
                               ProgressListener listener, DownLoadTask* loadTask)
    : filePath(std::move(targetPath)),
      url(std::move(address)),
      timeout(limit),
      listener_(std::move(listener)),
      loadTask_(loadTask),
      completion_(std::make_shared<Completion>()) {
  Logger::Log("Connect " + engine::UrlWithoutQuery(url));
  if (filePath) tempFilePath = *filePath + ".tmp." + std::to_string(DateTimeUtility::NowTicks());
}

WebClientTimer::~WebClientTimer() {
  // Set before Cancel, so a completion that runs during the cancel returns early.
  completion_->ended = true;
  if (request_ && !ended_) request_->Cancel();
}

void WebClientTimer::Begin() {
  started_ = true;
  process = 0;
  timeWaiting = 0;
  engine::HttpRequestOptions options;
  options.url = url;
  // The callbacks hold neither this object nor a share of the Completion, so one that arrives
  // after destruction finds an expired pointer and stops.
  std::weak_ptr<Completion> weak = completion_;
  const bool fileFetch = filePath.has_value();
  if (fileFetch) {
    options.targetFile = *filePath;
    options.tempFile = tempFilePath;
    if (listener_)
      options.onProgress = [weak](int percent) {
        if (auto c = weak.lock(); c && !c->ended) c->progress.push_back(percent);
      };
  }
  std::string cancelText = fileFetch ? kCancelFile + *filePath : std::string(kCancelString);
  options.onComplete = [weak, fileFetch, cancelText](const engine::HttpResponse& response) {
    auto c = weak.lock();
    if (!c || c->ended) return;
    if (response.result == engine::HttpResult::Cancelled) c->error = cancelText;
    else if (!response.ok())
      c->error = response.error.empty() ? std::string("request failed") : response.error;
    else if (!fileFetch) c->body = response.body;
    c->finished = true;
  };
  try {
    request_ = engine::HttpClient::Shared().Send(std::move(options));
  } catch (const std::exception& e) {
    // A failed send is recorded like a finished request, so the same poll ends the fetch with this
    // text as the error.
    completion_->error = e.what();
    completion_->finished = true;
  }
}

void WebClientTimer::HandProgressOver() {
  while (!completion_->progress.empty()) {
    int percent = completion_->progress.front();
    completion_->progress.pop_front();
    if (listener_) listener_(percent, loadTask_);
  }
}

void WebClientTimer::End() {
  ended_ = true;
  completion_->ended = true;
  error = completion_->error;
  DownloadString = completion_->body;
  // An empty error text counts as success and is cleared, so callers need only test whether error
  // is set.
  if (!error || error->empty()) {
    error.reset();
    process = 1;
  } else {
    process = 0;
  }
  request_.reset();
}

bool WebClientTimer::keepWaiting() {
  if (ended_) return false;
  if (!started_) Begin();
  // Comes before the finished test, so percentages queued ahead of the completion still reach the
  // listener.
  HandProgressOver();
  if (completion_->finished) {
    End();
    return false;
  }
  timeWaiting += static_cast<float>(engine::Time::deltaTime());
  // Reaching the limit exactly still waits: with a timeout of 15 and frames of 0.5, poll 30 stands
  // at 15 and goes on, poll 31 at 15.5 times out.
  if (timeWaiting <= timeout) return true;
  if (request_) request_->Cancel();
  // Written after Cancel, so it replaces a cancel text that Cancel may already have caused.
  completion_->error = kTimeout;
  completion_->body.reset();
  End();
  return false;
}

}  // namespace TorvikHot::Network
