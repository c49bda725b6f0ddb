#pragma once
// An object the player drags around the UI and drops onto another. While dragged it follows the
// drag (along one axis when restricted) and its own colliders are off, so that what lies under it
// can be found; on release it settles on the object under the pointer (becoming its child, in
// place) or, over nothing, goes back to where it started.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {

class UIDragDropItem : public MonoBehaviour {
 public:
  enum class Restriction { None, Horizontal, Vertical, PressAndHold };

  Restriction restriction = Restriction::None;

  bool isDragging() const { return dragging_; }
  GameObject* surface() const { return surface_.get(); }

  // The UI camera's drag notices.
  void OnDragStart();
  void OnDrag(Vector2 delta);
  void OnDragEnd();
  // Settles the item on `surface` (null: back to the start).
  void OnDragDropRelease(GameObject* surface);

 private:
  void SetCollidersEnabled(bool on);
  bool dragging_ = false;
  Ref<Transform> startParent_;
  Vector3 startPosition_{0, 0, 0};
  Ref<GameObject> surface_;
};

}  // namespace engine
