#pragma once
// An operation that finishes on a later frame (bundle, asset and scene loads, web requests).
// Completion is published on the main thread; frame tasks wait on isDone().
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  // Runs at completion on the main thread; at once when already done.
  void OnCompleted(std::function<void(AsyncOperation&)> handler);

  // For producers, on the main thread.
  void SetProgress(float p) { progress_ = p; }
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> handlers_;
};

}  // namespace engine
