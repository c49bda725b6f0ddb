#pragma once
// A path answer of the grid path finder. Paths are shared: whoever keeps one past its delivery
// claims it with an owner and releases it when done; a path no owner claims any more returns to
// the finder (its way points are dropped and it must not be used again). Claiming twice with the
// same owner or releasing an owner that holds no claim is a programming error: logged, ignored.
//
//   void OnPath(Path* p) { p->Claim(this); if (p->error()) { p->Release(this); return; } ... }
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine::pathfind {

enum class PathKind { PointToPoint };
enum class PathState { Created, Searching, Returned, Recycled };

class Path {
 public:
  Path(Vector3 start, Vector3 end);
  ~Path();
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  PathKind kind() const { return PathKind::PointToPoint; }
  PathState state() const { return state_; }
  Vector3 startPoint() const { return startPoint_; }
  Vector3 endPoint() const { return endPoint_; }

  bool error() const { return error_; }
  const std::string& errorLog() const { return errorLog_; }
  // Marks the path failed; a search still running keeps going, but its result is dropped.
  void FailWithError(std::string message);

  // The way points, node centres from the start's node to the end's; callers may change them.
  std::vector<Vector3>& vectorPath() { return vectorPath_; }
  const std::vector<Vector3>& vectorPath() const { return vectorPath_; }

  void Claim(const void* owner);
  void Release(const void* owner);
  int claims() const { return static_cast<int>(owners_.size()); }

  // Paths made and not yet returned to the finder (leak checks).
  static std::int64_t LiveCount();

 private:
  friend class Seeker;
  void Recycle();

  Vector3 startPoint_, endPoint_;
  PathState state_ = PathState::Created;
  bool error_ = false;
  std::string errorLog_;
  std::vector<Vector3> vectorPath_;
  std::vector<const void*> owners_;
  bool counted_ = true;  // still in LiveCount
};

}  // namespace engine::pathfind
