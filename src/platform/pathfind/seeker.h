#pragma once
// The path requester on a moving object. StartPath searches its graph on the worker pool and
// hands the finished path to the completion callbacks on the main thread, through the main-thread
// queue: never inside the call, one frame later at the earliest. One request at a time: a new one
// abandons the one still running (that one is answered to nobody). The path a callback gets stays
// valid while someone claims it (path.h); a path nobody claimed in its callbacks goes back to the
// finder after them.
//
//   seeker->AddPathCallback(this, [this](const std::shared_ptr<Path>& p) { OnPathComplete(p); });
//   seeker->StartPath(transform()->position(), target);
//   ...
//   if (!seeker->IsDone()) seeker->GetCurrentPath()->FailWithError("abandoned");
#include <functional>
#include <memory>
#include <vector>

#include "platform/pathfind/grid_graph.h"
#include "platform/pathfind/path.h"

namespace engine::pathfind {

using OnPathDelegate = std::function<void(const std::shared_ptr<Path>&)>;

class Seeker : public MonoBehaviour {
 public:
  // Authored; when none, the active graph (GridGraph::active) at the time of the request.
  Ref<GridGraph> graph;

  // Callbacks are kept per owner: adding for an owner replaces its earlier callback.
  void AddPathCallback(const void* owner, OnPathDelegate callback);
  void RemovePathCallback(const void* owner);
  std::size_t pathCallbackCount() const { return callbacks_.size(); }

  // Starts a search from start to end. Without a usable graph the path is answered with an error
  // (still through the queue).
  std::shared_ptr<Path> StartPath(Vector3 start, Vector3 end);
  // No request, or the current one has been answered.
  bool IsDone() const;
  Path* GetCurrentPath() const { return current_.get(); }

 protected:
  void OnDestroy() override;

 private:
  static void Deliver(Ref<Seeker> seeker, std::shared_ptr<Path> path, std::vector<Vector3> points, bool found,
                      std::string error);
  struct Entry {
    const void* owner;
    OnPathDelegate callback;
  };
  std::vector<Entry> callbacks_;
  std::shared_ptr<Path> current_;
};

}  // namespace engine::pathfind
