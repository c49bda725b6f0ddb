#pragma once
// What every collider shape offers: the trigger flag and its world bounds. The box is the one
// shape there is (box_collider.h); scripts and casts that take any collider go through this base.
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

class Collider : public Behaviour {
 public:
  // A trigger reports entries and lets rays through the UI's hit tests alike; see the shape.
  virtual bool trigger() const = 0;
  virtual void set_trigger(bool on) = 0;
  // World-space corners (min, max) of the axis-aligned box that holds the collider.
  virtual void WorldBounds(Vector3& min, Vector3& max) const = 0;
};

}  // namespace engine
