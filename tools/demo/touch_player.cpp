/*
 * Plays a scripted set of touches into the engine's input, one entry per call of AfterFrame. When
 * the script has run out, it looks for an active input manager it has not played yet, plans a new
 * script for it and injects the first entry at once. The plan touches the manager's buttons and
 * then makes gestures on free screen space.
 */
#include "demo/touch_player.h"

#include "core/click_button.h"
#include "platform/ui/ui_camera.h"
#include "presentation/input_manager.h"

namespace demo {
namespace {

using engine::Touch;
using engine::TouchPhase;

// The time step is fixed at a thirtieth of a second, whatever the real frame took.
Touch Finger(TouchPhase phase, engine::Vector2 at, engine::Vector2 delta = {0, 0}, int finger = 0) {
  Touch t;
  t.fingerId = finger;
  t.phase = phase;
  t.position = at;
  t.deltaPosition = delta;
  t.deltaTime = 1.0f / 30;
  return t;
}

std::string At(engine::Vector2 p) {
  return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

}  // namespace

void TouchPlayer::AfterFrame() {
  // A script under way is played to its end before the manager is looked at again.
  if (next_ < frames_.size()) {
    engine::Input::InjectTouches(frames_[next_++]);
    return;
  }
  InputManager* manager = InputManager::Instance;
  // Remembering the last manager keeps its script from starting over on each frame; a different
  // one gets a fresh plan.
  if (manager == nullptr || manager == played_.get() || manager->inputHandler == nullptr ||
      !manager->isActiveAndEnabled())
    return;
  played_ = manager;
  Plan(*manager);
  if (next_ < frames_.size()) engine::Input::InjectTouches(frames_[next_++]);
}

void TouchPlayer::Plan(InputManager& manager) {
  frames_.clear();
  next_ = 0;
  using P = TouchPhase;
  // The pad's buttons first: a finger down and up on each, where its UI camera shows it.
  for (ClickButton* button : manager.gameObject()->GetComponentsInChildren<ClickButton>()) {
    engine::GameObject* object = button->gameObject();
    engine::UICamera* camera = engine::UICamera::FindCameraForLayer(object->layer());
    // A button whose layer has no UI camera has no screen position to touch, so it is left out.
    if (camera == nullptr) continue;
    const engine::Vector3 p = camera->WorldToScreenPoint(object->transform()->position());
    const engine::Vector2 at{p.x, p.y};
    print_("[player] touches " + object->name() + " at screen " + At(at));
    frames_.push_back({Finger(P::Began, at)});
    frames_.push_back({Finger(P::Ended, at)});
  }
  // Then, away from the buttons: a tap, a drag to the right, and two fingers spreading apart.
  print_("[player] taps, drags and pinches on " + manager.gameObject()->name());
  // Down and up lie only (2, 1) pixels apart, which makes this a tap; the next four entries drag
  // 120 pixels to the right.
  frames_.push_back({Finger(P::Began, {100, 100})});
  frames_.push_back({Finger(P::Ended, {102, 101})});
  frames_.push_back({Finger(P::Began, {200, 200})});
  frames_.push_back({Finger(P::Moved, {260, 200}, {60, 0})});
  frames_.push_back({Finger(P::Moved, {320, 200}, {60, 0})});
  frames_.push_back({Finger(P::Ended, {320, 200})});
  // Two finger ids in one entry make a pinch: the gap grows from 200 pixels to 240 and then 280.
  frames_.push_back({Finger(P::Began, {300, 300}), Finger(P::Began, {500, 300}, {0, 0}, 1)});
  frames_.push_back({Finger(P::Moved, {280, 300}, {-20, 0}), Finger(P::Moved, {520, 300}, {20, 0}, 1)});
  frames_.push_back({Finger(P::Moved, {260, 300}, {-20, 0}), Finger(P::Moved, {540, 300}, {20, 0}, 1)});
  frames_.push_back({Finger(P::Ended, {260, 300}), Finger(P::Ended, {540, 300}, {0, 0}, 1)});
}

}  // namespace demo
