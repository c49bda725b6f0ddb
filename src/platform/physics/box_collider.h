#pragma once
// The box collider: a box (centre, size) in its object's local space, turned with the object and
// scaled with its world scale. It is the one collider shape: the physics world (physics.h) casts
// rays against every box collider and checks triggers between them, and the UI camera hit-tests
// widgets with them.
//
// Every box collider is known to the physics world from construction to destruction; only those
// enabled on an object active in the hierarchy take part in casts and trigger checks. Every box
// collider in memory can also be listed (ObjectsInMemory<BoxCollider>), inactive ones included.
// Added to an object with a mesh filter, the box takes the mesh's bounds.
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/in_memory_list.h"

namespace engine {

// A box in world space: centre, three unit axes (the object's right, up and forward) and the half
// length along each.
struct OrientedBox {
  Vector3 center;
  Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  float half[3] = {0, 0, 0};

  // Whether the two boxes share some volume; boxes that only touch do not.
  static bool Overlap(const OrientedBox& a, const OrientedBox& b);
};

struct RaycastHit;

class BoxCollider : public Collider, public InMemoryList<BoxCollider> {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;

  bool trigger() const override { return isTrigger; }
  void set_trigger(bool on) override { isTrigger = on; }

  OrientedBox WorldBox() const;
  // World-space corners (min, max) of the axis-aligned box that holds the collider.
  void WorldBounds(Vector3& min, Vector3& max) const override;
  // Distance along the ray (origin, unit direction) to where it enters the box; false when it
  // misses. The line is tested both ways: a box behind the origin, or around it, "hits" at a
  // distance of 0 or less (the UI camera's view reaches behind its plane).
  bool Raycast(Vector3 origin, Vector3 direction, float& distance) const;
  // The ray against this collider alone, as a physics cast sees it: the direction need not be
  // unit, the entry must lie within maxDistance, and a ray starting inside the box misses it.
  // Fills the hit on success; whether the collider is enabled does not matter here.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return Raycast(ray.origin, ray.direction, hit, maxDistance);
  }

  void OnAfterDeserialize() override { authored_ = true; }

 protected:
  // A collider added to an object that shows a mesh takes the mesh's bounds as its box; one made
  // from data keeps the centre and size it was given.
  void Awake() override;

 private:
  bool authored_ = false;
};

}  // namespace engine
