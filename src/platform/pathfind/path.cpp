/*
 * Keeps a path's claims and error state, and counts the paths still in use. Release recycles a
 * path when its last claim goes after delivery; if the claims go earlier, the seeker recycles it
 * once its callbacks have run. Recycling drops the points but keeps the error text.
 */
#include "platform/pathfind/path.h"

#include <algorithm>
#include <atomic>

#include "platform/core/log.h"

namespace engine::pathfind {
namespace {
std::atomic<std::int64_t> live{0};
}

Path::Path(Vector3 start, Vector3 end) : startPoint_(start), endPoint_(end) { ++live; }

std::int64_t Path::LiveCount() { return live.load(); }

void Path::FailWithError(std::string message) {
  // The first error is kept and later messages are ignored.
  if (error_) return;
  error_ = true;
  errorLog_ = std::move(message);
  vectorPath_.clear();
}

void Path::Claim(const void* owner) {
  if (state_ == PathState::Recycled) {
    Debug::LogError("Path: a path that went back to the finder cannot be claimed");
    return;
  }
  if (std::find(owners_.begin(), owners_.end(), owner) != owners_.end()) {
    Debug::LogError("Path: this owner has already claimed the path");
    return;
  }
  owners_.push_back(owner);
}

void Path::Release(const void* owner) {
  auto it = std::find(owners_.begin(), owners_.end(), owner);
  if (it == owners_.end()) {
    Debug::LogError("Path: released by an owner that holds no claim on it");
    return;
  }
  owners_.erase(it);
  if (owners_.empty() && state_ == PathState::Returned) Recycle();
}

void Path::Recycle() {
  state_ = PathState::Recycled;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<Vector3>().swap(vectorPath_);
  if (counted_) {
    counted_ = false;
    --live;
  }
}

// A path freed before it went back to the finder stops counting here.
Path::~Path() {
  if (counted_) --live;
}

}  // namespace engine::pathfind
