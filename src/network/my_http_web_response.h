#pragma once
// A blocking HTTP GET run on the worker pool that a frame task waits on; offered to the scripts.
// Every failure ends as Success false with the failure's text in Result.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http_request.h"
#include "platform/tasks/task.h"

class MyHttpWebResponse : public engine::CustomYieldInstruction {
 public:
  // No request when the address is not an http or https address.
  explicit MyHttpWebResponse(const std::string& url);

  // May be adjusted before Start.
  std::optional<engine::HttpRequestOptions>& Request() { return request_; }
  // Queues the request on the worker pool; once.
  void Start();
  bool keepWaiting() override { return !outcome_->finished.load(std::memory_order_acquire); }

  // Valid once finished.
  bool Success() const { return outcome_->success; }
  const std::string& Result() const { return outcome_->result; }

 private:
  struct Outcome {
    bool success = false;
    std::string result;
    std::atomic<bool> finished{false};  // written last
  };
  std::optional<engine::HttpRequestOptions> request_;
  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
  bool started_ = false;
};
