/*
 * Shows hover and press states by changing a target's colour or scale. Each component records the
 * target's normal look in Awake and returns to it later, so the target should have its resting
 * look by then. Values are written at once, with no transition, and the target is looked up again
 * for each change.
 */
#include "platform/ui/ui_button_effects.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {

UIWidget* UIButtonColor::Target() const {
  GameObject* go = tweenTarget.get() ? tweenTarget.get() : gameObject();
  return go ? go->GetComponent<UIWidget>() : nullptr;
}

void UIButtonColor::Awake() {
  // Without a widget at this point the normal colour stays white, its initial value.
  if (UIWidget* w = Target()) normal_ = w->color;
}

void UIButtonColor::set_defaultColor(Color c) {
  normal_ = c;
  // In another state the new colour is just remembered, and appears when the state next returns to
  // Normal.
  if (state_ == State::Normal) SetState(State::Normal);
}

void UIButtonColor::SetState(State state) {
  // The state is recorded even when there is no widget to tint, so state() still reports it.
  state_ = state;
  UIWidget* w = Target();
  if (w == nullptr) return;
  switch (state) {
    case State::Hover: w->color = hover; break;
    case State::Pressed: w->color = pressed; break;
    case State::Disabled: w->color = disabledColor; break;
    default: w->color = normal_; break;
  }
}

Transform* UIButtonScale::Target() const { return tweenTarget.get() ? tweenTarget.get() : transform(); }

void UIButtonScale::Awake() { normal_ = Target()->localScale(); }

void UIButtonScale::OnHover(bool isOver) {
  hovered_ = isOver;
  Target()->set_localScale(isOver ? hover : normal_);
}

void UIButtonScale::OnPress(bool isPressed) {
  // A release falls back to the hover scale if the pointer is still over the object. With the
  // default scales and a normal of 1, hovering gives 1.1, pressing 1.05, releasing 1.1 and leaving
  // 1.
  Target()->set_localScale(isPressed ? pressed : (hovered_ ? hover : normal_));
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIButtonColor, "UIButtonColor", engine::MonoBehaviour,
                     .Field("tweenTarget", &engine::UIButtonColor::tweenTarget)
                         .Field("hover", &engine::UIButtonColor::hover)
                         .Field("pressed", &engine::UIButtonColor::pressed)
                         .Field("disabledColor", &engine::UIButtonColor::disabledColor)
                         .Method("OnHover", &engine::UIButtonColor::OnHover)
                         .Method("OnPress", &engine::UIButtonColor::OnPress))
ENGINE_REGISTER_TYPE(engine::UIButtonScale, "UIButtonScale", engine::MonoBehaviour,
                     .Field("tweenTarget", &engine::UIButtonScale::tweenTarget)
                         .Field("hover", &engine::UIButtonScale::hover)
                         .Field("pressed", &engine::UIButtonScale::pressed)
                         .Method("OnHover", &engine::UIButtonScale::OnHover)
                         .Method("OnPress", &engine::UIButtonScale::OnPress))
