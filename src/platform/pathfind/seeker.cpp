/*
 * Carries a path request from the main thread to a worker and back. StartPath fails an unfinished
 * request, takes the grid snapshot and queues the search; the worker posts its points to the main
 * thread, where Deliver settles the path, runs the callbacks and recycles it if unclaimed. A
 * missing graph or a refused work item goes through Deliver too, so a path leaves Searching only
 * there.
 */
#include "platform/pathfind/seeker.h"

#include "platform/core/main_thread.h"
#include "platform/scene/type_registry.h"
#include "platform/threading/worker_pool.h"

namespace engine::pathfind {

ENGINE_REGISTER_TYPE(Seeker, "Seeker", engine::MonoBehaviour, .Field("graph", &Seeker::graph));

void Seeker::AddPathCallback(const void* owner, OnPathDelegate callback) {
  RemovePathCallback(owner);
  callbacks_.push_back({owner, std::move(callback)});
}

void Seeker::RemovePathCallback(const void* owner) {
  std::erase_if(callbacks_, [owner](const Entry& e) { return e.owner == owner; });
}

bool Seeker::IsDone() const { return !current_ || current_->state() != PathState::Searching; }

std::shared_ptr<Path> Seeker::StartPath(Vector3 start, Vector3 end) {
  if (current_ && current_->state() == PathState::Searching)
    current_->FailWithError("Canceled path because a new one was requested");
  auto path = std::make_shared<Path>(start, end);
  path->state_ = PathState::Searching;
  current_ = path;
  GridGraph* g = graph ? graph.get() : GridGraph::active();
  Ref<Seeker> self = this;
  if (!g) {
    MainThread::Post([self, path] { Deliver(self, path, {}, false, "No grid graph to search"); });
    return path;
  }
  // Taken before queueing, because Snapshot reads the graph's fields and writes its cache; the
  // worker touches only the resulting copy.
  auto snapshot = g->Snapshot();
  bool queued = WorkerPool::Shared().QueueUserWorkItem([self, path, snapshot, start, end] {
    // One scratch per worker thread lets searches reuse their arrays without a lock.
    thread_local GridSearchScratch scratch;
    int from = snapshot->NearestWalkable(start);
    int to = snapshot->NearestWalkable(end);
    std::vector<int> nodes = scratch.FindPath(snapshot->cells, from, to);
    std::vector<Vector3> points;
    points.reserve(nodes.size());
    for (int n : nodes) points.push_back(snapshot->NodePosition(n));
    bool found = !nodes.empty();
    MainThread::Post([self, path, points = std::move(points), found]() mutable {
      Deliver(self, path, std::move(points), found, "No walkable path between the start and the end");
    });
  });
  if (!queued)
    MainThread::Post([self, path] { Deliver(self, path, {}, false, "The path finder is shut down"); });
  return path;
}

void Seeker::Deliver(Ref<Seeker> seeker, std::shared_ptr<Path> path, std::vector<Vector3> points, bool found,
                     std::string error) {
  if (!path->error()) {
    if (found) path->vectorPath_ = std::move(points);
    else path->FailWithError(std::move(error));
  }
  // Set before the callbacks, so IsDone is already true inside them and releasing the last claim
  // there recycles the path at once.
  path->state_ = PathState::Returned;
  Seeker* s = seeker.get();
  // A replaced request, or one whose seeker was destroyed, no longer matches current_, so it runs
  // no callbacks.
  if (s && s->current_ == path) {
    // A callback may add or remove callbacks: walk a copy.
    auto callbacks = s->callbacks_;
    for (auto& e : callbacks) e.callback(path);
  }
  if (path->claims() == 0) path->Recycle();
}

void Seeker::OnDestroy() {
  // The queued search is not stopped; its later Deliver finds the error set and current_ empty.
  if (current_ && current_->state() == PathState::Searching)
    current_->FailWithError("The seeker was destroyed");
  current_.reset();
  callbacks_.clear();
}

}  // namespace engine::pathfind
