#pragma once
// The box collider the UI camera hit-tests: an axis-aligned box (centre, size) in its object's
// local space, scaled with the object. Rotation is not applied (UI stays upright). Every box
// collider in memory can be listed (ObjectsInMemory<BoxCollider>), inactive ones included.
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/in_memory_list.h"

namespace engine {

class BoxCollider : public Behaviour, public InMemoryList<BoxCollider> {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;

  // World-space box corners (min, max).
  void WorldBounds(Vector3& min, Vector3& max) const;
  // Distance along the ray (origin, unit direction) to where it enters the box; false when it
  // misses. A ray starting inside the box hits at a distance of 0 or less.
  bool Raycast(Vector3 origin, Vector3 direction, float& distance) const;
};

}  // namespace engine
