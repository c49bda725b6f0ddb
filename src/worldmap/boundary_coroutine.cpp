/*
 * Runs one decode at a time on a pool thread: Start resets the flags and queues Decode, which
 * turns each byte string into points, rotates them and appends their walls to lists_. After a stop
 * or an error lists_ may hold only some polygons, so check canceled() once finished() is true.
 */
#include "worldmap/boundary_coroutine.h"

#include <stdexcept>

#include "core/logger.h"
#include "core/my_packer.h"
#include "platform/threading/worker_pool.h"

namespace TorvikHot {

void BoundaryCoroutine::Start(Polygons bytes) {
  finished_.store(false, std::memory_order_relaxed);
  canceled_.store(false, std::memory_order_relaxed);
  bytes_ = std::move(bytes);
  std::shared_ptr<BoundaryCoroutine> self = shared_from_this();
  const bool queued = engine::WorkerPool::Shared().QueueUserWorkItem([self] { self->Decode(); });
  if (!queued) {
    // With no worker to end the wait, finished_ is set here; canceled_ goes first so that whoever
    // sees finished_ sees it too.
    canceled_.store(true, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
  }
}

void BoundaryCoroutine::Decode() {
  try {
    lists_.Clear();
    std::vector<engine::Vector2> points;
    for (const auto& entry : bytes_) {
      if (!entry) throw std::invalid_argument("a border polygon without bytes");
      points.clear();
      MyPacker::UnpackToVector2s(entry->view(), points);
      if (Stopped()) break;
      BoundaryWalls::SortPoints(points);
      if (Stopped()) break;
      // isBreak_ is read on the worker, so SetBreak belongs before Start.
      BoundaryWalls::Proccess(points, kTop, kBottom, !isBreak_, !isBreak_, lists_);
      if (Stopped()) break;
    }
  } catch (const std::exception& e) {
    Logger::LogWarning(std::string("Border polygons not built: ") + e.what());
    canceled_.store(true, std::memory_order_relaxed);
  }
  finished_.store(true, std::memory_order_release);
}

}  // namespace TorvikHot
