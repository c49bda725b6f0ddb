/*
 * Runs each handler once: Complete marks the operation done before calling them, so one added from
 * a handler runs at once.
 */
#include "platform/core/async_operation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
  if (done_) {
    handler(*this);
    return;
  }
  handlers_.push_back(std::move(handler));
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  auto handlers = std::move(handlers_);
  handlers_.clear();
  for (auto& h : handlers) h(*this);
}

}  // namespace engine
