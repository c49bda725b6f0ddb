/*
 * Maps between screen and world points and finds the object under a screen point. Enabled cameras
 * register themselves in a shared list; Cameras() returns it sorted, Raycast asks each camera in
 * that order through RaycastThis, and Click and Drop act on the winning hit by raising the global
 * hook and then messaging the object. The static functions thus depend on OnEnable and OnDisable
 * keeping the list current.
 */
#include "platform/ui/ui_camera.h"

#include <algorithm>
#include <climits>

#include "platform/core/application.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

std::vector<Ref<UICamera>>& Enabled() {
  static std::vector<Ref<UICamera>> list;
  return list;
}

int WidgetDepth(GameObject* go) {
  const UIWidget* w = go->GetComponent<UIWidget>();
  // An object without a widget ranks below those whose widget has any greater depth.
  return w ? w->depth : INT_MIN;
}

}  // namespace

void UICamera::OnEnable() { Enabled().emplace_back(this); }

void UICamera::OnDisable() {
  // Null entries are swept out along with this camera.
  std::erase_if(Enabled(), [this](const Ref<UICamera>& c) { return !c || c.get() == this; });
}

std::vector<UICamera*> UICamera::Cameras() {
  std::vector<UICamera*> out;
  for (const Ref<UICamera>& c : Enabled())
    if (c && c->isActiveAndEnabled()) out.push_back(c.get());
  // The stable sort keeps cameras of equal depth in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](UICamera* a, UICamera* b) { return a->depth > b->depth; });
  return out;
}

UICamera* UICamera::FindCameraForLayer(int layer) {
  // The mask has 64 bits, and shifting by a negative count or by 64 and more is undefined.
  if (layer < 0 || layer >= 64) return nullptr;
  for (UICamera* c : Cameras())
    if (c->eventReceiverMask & (std::int64_t{1} << layer)) return c;
  return nullptr;
}

UICamera* UICamera::FindCameraDrawingLayer(int layer) {
  if (layer < 0 || layer >= 64) return nullptr;
  // Searches the scene instead of the enabled list, which is why switched-off cameras are found
  // too.
  std::vector<UICamera*> all = FindObjectsOfType<UICamera>();
  std::stable_sort(all.begin(), all.end(), [](UICamera* a, UICamera* b) { return a->depth > b->depth; });
  for (UICamera* c : all)
    if (c->eventReceiverMask & (std::int64_t{1} << layer)) return c;
  return nullptr;
}

Vector3 UICamera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 local = transform()->InverseTransformPoint(world);
  // Moves the origin from the screen's centre to its bottom-left corner: on an 800 x 600 screen,
  // local (0, 0) becomes (400, 300). ScreenToWorldPoint subtracts the same halves, so the two must
  // change together.
  return {local.x + Screen::width() / 2.0f, local.y + Screen::height() / 2.0f, local.z};
}

Vector3 UICamera::ScreenToWorldPoint(Vector3 screen) const {
  return transform()->TransformPoint(
      {screen.x - Screen::width() / 2.0f, screen.y - Screen::height() / 2.0f, screen.z});
}

std::array<Vector3, 4> UICamera::GetWorldCorners(float depth) const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {ScreenToWorldPoint({0, 0, depth}), ScreenToWorldPoint({0, h, depth}),
          ScreenToWorldPoint({w, h, depth}), ScreenToWorldPoint({w, 0, depth})};
}

void UICamera::ScreenPointToRay(Vector2 screenPos, Vector3& origin, Vector3& direction) const {
  // Rays are parallel: the screen point shifts the origin and the direction is the same for each,
  // unlike in a perspective view.
  const Vector3 local{screenPos.x - Screen::width() / 2.0f, screenPos.y - Screen::height() / 2.0f, 0};
  origin = transform()->TransformPoint(local);
  direction = transform()->forward();
}

bool UICamera::RaycastThis(Vector2 screenPos, Hit& hit) const {
  Vector3 origin, direction;
  ScreenPointToRay(screenPos, origin, direction);
  bool found = false;
  int bestDepth = INT_MIN;
  for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
    if (!box->enabled()) continue;
    GameObject* go = box->gameObject();
    if (go->layer() < 0 || go->layer() >= 64 || !(eventReceiverMask & (std::int64_t{1} << go->layer())))
      continue;
    float distance = 0;
    if (!box->Raycast(origin, direction, distance)) continue;
    // With the default near distance of -10, this test also admits entries up to 10 units behind
    // the camera's plane.
    if (distance < nearClipPlane || distance > farClipPlane) continue;
    const int d = WidgetDepth(go);
    // Depth 5 at distance 3 beats depth 2 at distance 1; at equal depth the smaller distance wins,
    // and a full tie keeps the earlier hit. `found` is needed because a first hit without a widget
    // has depth INT_MIN, equal to the initial bestDepth, and would be compared with a distance not
    // yet set.
    if (found && (d < bestDepth || (d == bestDepth && distance >= hit.distance))) continue;
    found = true;
    bestDepth = d;
    // Written just for an accepted collider, so `hit` keeps its old content when the result is
    // false. The cast is there because Hit holds a non-const camera.
    hit = Hit{go, box, const_cast<UICamera*>(this), origin + direction * distance, distance};
  }
  return found;
}

bool UICamera::Raycast(Vector2 screenPos, Hit& hit) {
  for (UICamera* c : Cameras())
    if (c->RaycastThis(screenPos, hit)) return true;
  return false;
}

bool UICamera::IsOverUI(Vector2 screenPos) {
  Hit hit;
  return Raycast(screenPos, hit);
}

GameObject* UICamera::Click(Vector2 screenPos) {
  Hit hit;
  if (!Raycast(screenPos, hit)) return nullptr;
  // A hook handler may destroy the object, so it is held by Ref and tested again before the
  // message. The result can therefore be null even though something was hit.
  Ref<GameObject> target(hit.gameObject);
  onClick.Invoke(target.get());
  if (target) target->SendMessage("OnClick", Value(), SendMessageOptions::DontRequireReceiver);
  return target.get();
}

GameObject* UICamera::Drop(Vector2 screenPos, GameObject* dragged) {
  Hit hit;
  if (!Raycast(screenPos, hit)) return nullptr;
  // Held by Ref for the same reason as in Click: the hook runs before the message.
  Ref<GameObject> target(hit.gameObject);
  onDrop.Invoke(target.get(), dragged);
  if (target)
    target->SendMessage("OnDrop", Value(Ref<Object>(dragged)), SendMessageOptions::DontRequireReceiver);
  return target.get();
}

void UICamera::ResetHooks() {
  // The hooks are static and outlive the cameras, so their handlers stay until cleared here.
  onClick.Clear();
  onDragStart.Clear();
  onDrag.Clear();
  onDragOver.Clear();
  onDragOut.Clear();
  onDragEnd.Clear();
  onDrop.Clear();
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UICamera, "UICamera", engine::MonoBehaviour,
                     .Field("eventType", &engine::UICamera::eventType)
                         .Field("depth", &engine::UICamera::depth)
                         .Field("eventReceiverMask", &engine::UICamera::eventReceiverMask)
                         .Field("nearClipPlane", &engine::UICamera::nearClipPlane)
                         .Field("farClipPlane", &engine::UICamera::farClipPlane))
