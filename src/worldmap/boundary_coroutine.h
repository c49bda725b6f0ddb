#pragma once
// The decoder of a border's polygons: unpacks the byte strings and builds the wall lists on a
// worker-pool thread while the border's frame task waits on it (it is the wait object).
//
// Hand-off: the worker writes the lists, then sets `finished` with release order; the main thread
// reads `finished` with acquire order before it touches the lists. `canceled` is atomic: the
// main thread sets it to stop a decode (the worker stops at its next check) and the worker sets it
// on an error. The worker holds a share of the decoder, so the decoder may be dropped mid-decode.
#include <atomic>
#include <memory>
#include <vector>

#include "core/string_bytes.h"
#include "platform/tasks/task.h"
#include "worldmap/boundary_walls.h"

namespace TorvikHot {

class BoundaryCoroutine : public engine::CustomYieldInstruction,
                          public std::enable_shared_from_this<BoundaryCoroutine> {
 public:
  using Polygons = std::vector<std::shared_ptr<const StringBytes>>;
  static constexpr float Offset = BoundaryWalls::Offset;
  static constexpr float kTop = 3.0f;
  static constexpr float kBottom = -3.0f;

  // Make with std::make_shared: Start hands the worker a share.
  BoundaryCoroutine() = default;

  // Without an inner wall the outer wall stands on the points themselves.
  void SetBreak(bool isBreak) { isBreak_ = isBreak; }
  // Decodes the polygons on the worker pool. Only after the previous decode finished.
  void Start(Polygons bytes);
  bool keepWaiting() override { return !finished(); }

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  bool canceled() const { return canceled_.load(std::memory_order_relaxed); }
  void Cancel() { canceled_.store(true, std::memory_order_relaxed); }

  // The lists of the last decode; read only once finished.
  const std::vector<engine::Vector3>& vertices() const { return lists_.vertices; }
  const std::vector<engine::Vector3>& inVertices() const {
    return isBreak_ ? lists_.vertices : lists_.inVertices;
  }
  const std::vector<std::int32_t>& triangles() const { return lists_.triangles; }

 private:
  void Decode();
  bool Stopped() const { return canceled(); }

  std::atomic<bool> finished_{true};
  std::atomic<bool> canceled_{false};
  Polygons bytes_;
  BoundaryWalls::Lists lists_;
  bool isBreak_ = false;
};

}  // namespace TorvikHot
