/*
 * Runs one file placement on a pool thread and publishes its outcome to the waiting task.
 * FromMemory and FromFile fill a Work, and Queue hands it to the pool, where Run stages the
 * content and Place moves it over the destination. The step and the job share the Work, so it
 * outlives whichever lets go first. Run writes the result before it sets the finished flag, and
 * readers must check that flag before the result.
 */
#include "assets/decode_coroutine.h"

#include <filesystem>
#include <span>

#include "assets/checked_file.h"
#include "core/logger.h"
#include "core/utils.h"
#include "platform/threading/worker_pool.h"

namespace TorvikHot {

struct DecodeCoroutine::Work {
  bool fromMemory = false;
  std::string bytes;
  std::string inPath;
  std::string outPath;
  std::optional<std::string> expectedMd5;
  bool success = false;  // published by the release store of `finished`
  std::atomic<bool> finished{false};
};

namespace {

constexpr int kCopied = 1;
constexpr int kCopyFailed = -5;

std::mutex hooksMutex;
DecodeCoroutine::Hooks hooks;

// Returns a copy, so the hooks run without hooksMutex held and a running step keeps the set it
// started with.
DecodeCoroutine::Hooks CurrentHooks() {
  std::lock_guard lock(hooksMutex);
  return hooks;
}

// Copies (unless the content is already staged) and moves the staged file over the destination.
// Returns the step's code; `reason` says what failed.
int Place(const DecodeCoroutine::Work& work, const std::string& staging, std::string& reason) {
  std::error_code ec;
  if (!work.fromMemory) {
    std::filesystem::copy_file(work.inPath, staging, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      reason = "copy failed: " + ec.message();
      return kCopyFailed;
    }
  }
  // No expected MD5 skips the check, whereas one that is present but empty goes through it and is
  // refused.
  if (work.expectedMd5) {
    auto placed = AssetsRes::PlaceIfMd5Matches(staging, work.outPath, *work.expectedMd5);
    if (placed == AssetsRes::PlaceResult::Placed) return kCopied;
    reason = AssetsRes::ToString(placed);
    return kCopyFailed;
  }
  if (!AssetsRes::MoveIntoPlace(staging, work.outPath)) {
    reason = "cannot move into place";
    return kCopyFailed;
  }
  return kCopied;
}

// Bytes from memory are staged before the shared lock is taken; a source file is copied inside
// Place, under the lock.
void Run(DecodeCoroutine::Work& work) {
  const std::string staging = work.outPath + DecodeCoroutine::kStagingSuffix;
  const DecodeCoroutine::Hooks seams = CurrentHooks();
  try {
    if (work.fromMemory) {
      work.inPath = staging;
      Utils::SaveByteArray(
          std::span(reinterpret_cast<const std::uint8_t*>(work.bytes.data()), work.bytes.size()), staging);
      // Swapping with an empty string gives the buffer back before the wait for the lock, which
      // clear() need not do.
      std::string().swap(work.bytes);
    }
    if (seams.beforeLock) seams.beforeLock(work.outPath);
    // Starts as a failure, so an exception out of Place leaves the step failed with the
    // exception's text as the reason.
    int code = kCopyFailed;
    std::string reason;
    {
      std::lock_guard lock(DecodeCoroutine::SharedLock());
      if (seams.whileLocked) seams.whileLocked(work.outPath);
      try {
        code = Place(work, staging, reason);
      } catch (const std::exception& e) {
        reason = e.what();
      }
    }
    work.success = code == kCopied;
    if (!work.success) {
      Logger::LogError("Error in decoding:" + std::to_string(code) + "  " + work.inPath);
      Logger::LogError("Cannot place " + work.outPath + ": " + reason);
    }
  } catch (const std::exception& e) {
    Logger::LogException(e);
    work.success = false;
  }
  // Done before the flag is set, since the waiting task may go on at once; after a successful
  // rename there is nothing left to remove.
  std::error_code ec;
  std::filesystem::remove(staging, ec);  // nothing staged survives the step
  work.finished.store(true, std::memory_order_release);
}

}  // namespace

DecodeCoroutine::DecodeCoroutine(std::shared_ptr<Work> work) : work_(std::move(work)) {}

DecodeCoroutine DecodeCoroutine::Queue(std::shared_ptr<Work> work) {
  if (!engine::WorkerPool::Shared().QueueUserWorkItem([work] { Run(*work); })) {
    // The job will not run, so the step is finished here with success still false; otherwise its
    // waiter would never resume.
    Logger::LogError("Error in decoding: the worker pool is shutting down  " + work->outPath);
    work->finished.store(true, std::memory_order_release);
  }
  return DecodeCoroutine(std::move(work));
}

DecodeCoroutine DecodeCoroutine::FromMemory(std::string bytes, std::string outPath,
                                            std::optional<std::string> expectedMd5) {
  auto work = std::make_shared<Work>();
  work->fromMemory = true;
  work->bytes = std::move(bytes);
  work->outPath = std::move(outPath);
  work->expectedMd5 = std::move(expectedMd5);
  return Queue(std::move(work));
}

DecodeCoroutine DecodeCoroutine::FromFile(std::string inPath, std::string outPath,
                                          std::optional<std::string> expectedMd5) {
  auto work = std::make_shared<Work>();
  work->inPath = std::move(inPath);
  work->outPath = std::move(outPath);
  work->expectedMd5 = std::move(expectedMd5);
  return Queue(std::move(work));
}

// A moved-from step has no Work and counts as finished but not successful.
bool DecodeCoroutine::isFinished() const { return !work_ || work_->finished.load(std::memory_order_acquire); }

// isFinished must come first: its acquire load makes the plain success field readable here.
bool DecodeCoroutine::Success() const { return isFinished() && work_ && work_->success; }

std::mutex& DecodeCoroutine::SharedLock() {
  static std::mutex lock;
  return lock;
}

void DecodeCoroutine::SetHooksForTests(Hooks replacement) {
  std::lock_guard lock(hooksMutex);
  hooks = std::move(replacement);
}

}  // namespace TorvikHot
