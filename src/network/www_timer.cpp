/*
 * Polls one GET request: the first keepWaiting call sends it, later calls watch its download
 * progress, and Finish turns the outcome into bytes or error. Completion and time-out are noticed
 * only inside keepWaiting, so it has to be called once per frame.
 */
#include "network/www_timer.h"

#include "core/logger.h"
#include "platform/core/time.h"
#include "platform/net/http_url.h"
#include "platform/net/web_request.h"

namespace TorvikHot::Network {

WWWTimer::WWWTimer(std::string address, float limit) : timeout(limit), url(std::move(address)) {
  Logger::Log("Connect " + engine::UrlWithoutQuery(url));
}

WWWTimer::~WWWTimer() {
  if (request_ && !ended_) request_->Abort();
}

void WWWTimer::Finish() {
  ended_ = true;
  // A time-out arrives here with error already set and the request still running, so this test
  // leaves the error alone and the Abort below stops the transfer.
  if (request_->isDone() && !request_->error().empty()) error = request_->error();
  if (!error) {
    bytes = request_->bytes();
    process = 1;
  } else {
    process = 0;
  }
  if (!request_->isDone()) request_->Abort();
  operation_.reset();
  request_.reset();
}

bool WWWTimer::keepWaiting() {
  if (ended_) return false;
  if (!started_) {
    started_ = true;
    process = 0;
    timeWaiting = 0;
    request_ = engine::WebRequest::Get(url);
    operation_ = request_->SendWebRequest();
  }
  if (request_->isDone()) {
    Finish();
    return false;
  }
  float progress = request_->downloadProgress();
  if (progress != process) {
    process = progress;
    timeWaiting = 0;
    return true;
  }
  timeWaiting += static_cast<float>(engine::Time::deltaTime());
  if (timeWaiting > timeout) {
    error = "timeout";
    Finish();
    return false;
  }
  return true;
}

}  // namespace TorvikHot::Network
