#pragma once
// The worker-pool file step: places one bundle-sized file, given as bytes or as another file,
// without blocking the main thread. A frame task awaits it and then reads Success():
//
//   auto step = TorvikHot::DecodeCoroutine::FromFile(rawPath, bundlePath, expectedMd5);
//   co_await step;
//   if (!step.Success()) ...
//
// The work runs on a worker-pool thread. Every step of the process does its copy under one shared
// lock, so at most one bundle copy is in progress at any time. The new content is staged beside
// the destination (destination + "_@decode@") and renamed over it, so the destination is either
// the old file or the complete new one; with an expected MD5 the staged file must match it before
// it is moved (an empty expected MD5 is refused). A failed step deletes what it staged. Nothing is
// transformed: the bytes are placed unchanged. A step cannot be cancelled; when its waiting task
// stops first, the work still runs to its end.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/tasks/task.h"

namespace TorvikHot {

class DecodeCoroutine : public engine::CustomYieldInstruction {
 public:
  static constexpr const char* kStagingSuffix = "_@decode@";

  // Queue the work at once.
  static DecodeCoroutine FromMemory(std::string bytes, std::string outPath,
                                    std::optional<std::string> expectedMd5 = std::nullopt);
  static DecodeCoroutine FromFile(std::string inPath, std::string outPath,
                                  std::optional<std::string> expectedMd5 = std::nullopt);

  // Movable until it is awaited; a step being awaited must stay where it is.
  DecodeCoroutine(DecodeCoroutine&&) noexcept = default;
  DecodeCoroutine& operator=(DecodeCoroutine&&) noexcept = default;

  bool keepWaiting() override { return !isFinished(); }
  bool isFinished() const;
  // Meaningful once waiting is over.
  bool Success() const;

  // The one lock of the file steps; nothing else takes it.
  static std::mutex& SharedLock();

  // Test seams, called on the pool thread with the destination path: just before the shared lock
  // is taken, and just after it is held.
  struct Hooks {
    std::function<void(const std::string&)> beforeLock;
    std::function<void(const std::string&)> whileLocked;
  };
  static void SetHooksForTests(Hooks hooks);

  struct Work;

 private:
  explicit DecodeCoroutine(std::shared_ptr<Work> work);
  static DecodeCoroutine Queue(std::shared_ptr<Work> work);

  std::shared_ptr<Work> work_;
};

}  // namespace TorvikHot
