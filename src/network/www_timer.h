#pragma once
// A GET through the engine's web request whose time-out counts only frame time without progress.
#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/task.h"

namespace engine {
class WebRequest;
class WebRequestAsyncOperation;
}  // namespace engine

namespace TorvikHot::Network {

class WWWTimer : public engine::CustomYieldInstruction {
 public:
  WWWTimer(std::string url, float timeout);
  ~WWWTimer() override;
  bool keepWaiting() override;

  float process = 0;
  std::optional<std::string> bytes;
  std::optional<std::string> error;
  float timeWaiting = 0;
  float timeout = 0;
  std::string url;

 private:
  void Finish();
  bool started_ = false;
  bool ended_ = false;
  std::shared_ptr<engine::WebRequest> request_;
  std::shared_ptr<engine::WebRequestAsyncOperation> operation_;
};

}  // namespace TorvikHot::Network
