// The UI cameras' pointer handling: presses, drags, drops and clicks from the frame's input.
#include <cmath>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_camera.h"

namespace engine {
namespace {

// One press at a time, carried from frame to frame; `pressed` is null when the press hit nothing.
struct PointerState {
  Ref<GameObject> pressed;
  bool down = false;
  bool dragging = false;
  Vector2 pressPosition{0, 0};
  Vector2 lastPosition{0, 0};
  long frame = -1;
};

PointerState& State() {
  static PointerState state;
  return state;
}

void Notify(GameObject* go, const char* method, const Value& arg = {}) {
  if (go != nullptr) go->SendMessage(method, arg, SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void UICamera::Update() {
  const std::vector<UICamera*> cameras = Cameras();
  // Each enabled camera is updated, but the front one alone handles the pointer.
  if (!cameras.empty() && cameras.front() == this) ProcessPointer();
}

void UICamera::ProcessPointer() {
  PointerState& s = State();
  if (Time::frameCount() < s.frame) s = PointerState{};  // the clocks were reset: a new world
  // A second call in the same frame would see a zero movement or repeat work, so it is ignored.
  if (s.frame == Time::frameCount()) return;
  s.frame = Time::frameCount();
  bool held = false;
  Vector2 pos{0, 0};
  if (Input::touchCount() > 0) {
    const Touch& t = Input::GetTouch(0);
    // A touch that ended is still listed and supplies the release position, so it must count as
    // not held.
    held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    pos = t.position;
  } else {
    held = Input::GetMouseButton(0);
    const Vector3 m = Input::mousePosition();
    pos = {m.x, m.y};
  }
  if (held && !s.down) {
    s.down = true;
    s.dragging = false;
    s.pressPosition = s.lastPosition = lastEventPosition = pos;
    Hit hit;
    s.pressed = Raycast(pos, hit) ? hit.gameObject : nullptr;
    Notify(s.pressed.get(), "OnPress", Value(true));
    // The press frame ends here, so a drag starts on a later frame at the earliest.
    return;
  }
  if (held) {
    const Vector2 delta = pos - s.lastPosition;
    // Tracked before the null test, so the position stays current even for a press on nothing.
    s.lastPosition = lastEventPosition = pos;
    GameObject* go = s.pressed.get();
    if (go == nullptr) return;
    // Measured from the press point, not per frame. With threshold 5 and a press at (100, 100),
    // (103, 104) is exactly 5 away and no drag; moving on to (104, 104) starts one, and its first
    // OnDrag carries just that frame's delta, (1, 0).
    if (!s.dragging && (pos - s.pressPosition).magnitude() > dragThreshold) {
      s.dragging = true;
      onDragStart.Invoke(go);
      // The Ref is read again after each hook, because a handler may have destroyed the object.
      Notify(s.pressed.get(), "OnDragStart");
    }
    if (s.dragging && delta.sqrMagnitude() > 0) {
      onDrag.Invoke(s.pressed.get(), delta);
      Notify(s.pressed.get(), "OnDrag", Value(delta));
    }
    return;
  }
  if (!s.down) return;
  s.down = false;
  lastEventPosition = pos;
  // The shared state is cleared before any handler runs; the local Ref carries the object through
  // the remaining notices.
  Ref<GameObject> pressed = s.pressed;
  s.pressed = nullptr;
  if (pressed.get() == nullptr) return;
  Notify(pressed.get(), "OnPress", Value(false));
  if (s.dragging) {
    s.dragging = false;
    // The drop first, while the dragged object's colliders may still be off.
    Drop(pos, pressed.get());
    Notify(pressed.get(), "OnDragEnd");
    onDragEnd.Invoke(pressed.get());
    return;
  }
  Hit hit;
  // A release over another object gives no click. Click casts its own ray, after the OnPress
  // handlers have run.
  if (Raycast(pos, hit) && hit.gameObject == pressed.get()) Click(pos);
}

}  // namespace engine
