/*
 * Moves an object with the pointer and decides where it lands. OnDragStart saves the parent and
 * local position, OnDrag adds each delta, and OnDragEnd raycasts and hands the result to
 * OnDragDropRelease, which reparents the item or restores the saved place. Drag and end notices do
 * nothing unless a start was accepted.
 */
#include "platform/ui/ui_drag_drop_item.h"

#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_camera.h"

namespace engine {

void UIDragDropItem::SetCollidersEnabled(bool on) {
  for (BoxCollider* box : gameObject()->GetComponentsInChildren<BoxCollider>(true)) box->set_enabled(on);
}

void UIDragDropItem::OnDragStart() {
  // A repeated start must not overwrite the saved place with a position from the middle of the
  // drag.
  if (dragging_ || !isActiveAndEnabled()) return;
  dragging_ = true;
  startParent_ = transform()->parent();
  startPosition_ = transform()->localPosition();
  SetCollidersEnabled(false);
}

void UIDragDropItem::OnDrag(Vector2 delta) {
  if (!dragging_) return;
  if (restriction == Restriction::Horizontal) delta.y = 0;
  else if (restriction == Restriction::Vertical) delta.x = 0;
  transform()->set_localPosition(transform()->localPosition() + Vector3{delta.x, delta.y, 0});
}

void UIDragDropItem::OnDragEnd() {
  if (!dragging_) return;
  UICamera::Hit hit;
  // The raycast has to come before the release, which turns the item's colliders back on; with
  // them on, the item itself could be hit.
  GameObject* under = UICamera::Raycast(UICamera::lastEventPosition, hit) ? hit.gameObject : nullptr;
  OnDragDropRelease(under);
}

void UIDragDropItem::OnDragDropRelease(GameObject* surface) {
  dragging_ = false;
  SetCollidersEnabled(true);
  surface_ = surface;
  if (surface != nullptr && surface != gameObject()) {
    transform()->SetParent(surface->transform(), true);
    return;
  }
  transform()->SetParent(startParent_.get(), false);
  transform()->set_localPosition(startPosition_);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIDragDropItem, "UIDragDropItem", engine::MonoBehaviour,
                     .Field("restriction", &engine::UIDragDropItem::restriction)
                         .Method("OnDragStart", &engine::UIDragDropItem::OnDragStart)
                         .Method("OnDrag", &engine::UIDragDropItem::OnDrag)
                         .Method("OnDragEnd", &engine::UIDragDropItem::OnDragEnd))
