/*
 * Runs handlers when an object receives a UI notice. UIButton gates its delegates on its own flag
 * and on being active, and publishes itself in `current` while they run; UIEventListener passes
 * each notice, with its object, to the matching function if one is set, since calling an empty
 * std::function would throw.
 */
#include "platform/ui/ui_button.h"

#include "platform/scene/type_registry.h"

namespace engine {

void UIButton::OnClick() {
  if (!isEnabled || !isActiveAndEnabled()) return;
  // Saved rather than reset to null, so that a delegate which clicks another button finds
  // `current` pointing at the outer button again afterwards.
  UIButton* previous = current;
  current = this;
  EventDelegate::Execute(onClick);
  current = previous;
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  // An existing listener is shared: assigning one of its handlers replaces what an earlier caller
  // set there.
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

void UIEventListener::OnClick() {
  if (onClick) onClick(gameObject());
}
void UIEventListener::OnPress(bool pressed) {
  if (onPress) onPress(gameObject(), pressed);
}
void UIEventListener::OnHover(bool over) {
  if (onHover) onHover(gameObject(), over);
}
void UIEventListener::OnDrag(Vector2 delta) {
  if (onDrag) onDrag(gameObject(), delta);
}
void UIEventListener::OnDrop(GameObject* dragged) {
  if (onDrop) onDrop(gameObject(), dragged);
}

}  // namespace engine

// The registered method name matches the "OnClick" string that UICamera::Click sends.
ENGINE_REGISTER_TYPE(engine::UIButton, "UIButton", engine::MonoBehaviour,
                     .Field("isEnabled", &engine::UIButton::isEnabled)
                         .Field("onClick", &engine::UIButton::onClick)
                         .Method("OnClick", &engine::UIButton::OnClick))
ENGINE_REGISTER_TYPE(engine::UIEventListener, "UIEventListener", engine::MonoBehaviour,
                     .Method("OnClick", &engine::UIEventListener::OnClick)
                         .Method("OnPress", &engine::UIEventListener::OnPress)
                         .Method("OnHover", &engine::UIEventListener::OnHover)
                         .Method("OnDrag", &engine::UIEventListener::OnDrag)
                         .Method("OnDrop", &engine::UIEventListener::OnDrop))
