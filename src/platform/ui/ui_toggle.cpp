/*
 * Keeps two-state toggles, makes those sharing a non-zero group exclusive, and mirrors a toggle's
 * state onto lists of objects. Toggles join a shared weak list in Awake and leave it in OnDestroy;
 * Set walks that list to switch group mates off before it runs the toggle's own change delegates.
 * UIToggledObjects hooks into those delegates, so a Set without notification does not reach it.
 */
#include "platform/ui/ui_toggle.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {

std::vector<Ref<UIToggle>>& UIToggle::All() {
  static std::vector<Ref<UIToggle>> all;
  return all;
}

std::vector<UIToggle*> UIToggle::Live() {
  // Dead entries are purged first, so the returned pointers are non-null. They are raw, so do not
  // hold them across a call that may destroy toggles.
  std::erase_if(All(), [](const Ref<UIToggle>& t) { return t.get() == nullptr; });
  std::vector<UIToggle*> live;
  for (const Ref<UIToggle>& t : All()) live.push_back(t.get());
  return live;
}

void UIToggle::Awake() { All().emplace_back(this); }

void UIToggle::OnDestroy() {
  std::erase_if(All(), [this](const Ref<UIToggle>& t) { return t.get() == nullptr || t.get() == this; });
}

void UIToggle::Start() {
  // An earlier Set wins, even Set(false), because it marks the value as set.
  if (!valueSet_) Set(startsActive, false);
}

UIToggle* UIToggle::GetActiveToggle(int group) {
  for (UIToggle* t : Live())
    if (t->group == group && t->value_) return t;
  return nullptr;
}

void UIToggle::Set(bool on, bool notify) {
  valueSet_ = true;
  // Written before the equality check, so Set(false) on a new toggle still hides its sprite.
  if (activeSprite.get()) activeSprite->set_alpha(on ? 1.0f : 0.0f);
  if (value_ == on) return;
  value_ = on;
  if (on && group != 0) {
    // Held weakly while the others switch off: a change notice may destroy toggles.
    std::vector<Ref<UIToggle>> others(All());
    for (const Ref<UIToggle>& ref : others) {
      UIToggle* t = ref.get();
      // The nested Set passes false and so skips this block, which ends the recursion. Delegates
      // of the toggle going off run before those of the one going on.
      if (t != nullptr && t != this && t->group == group && t->value_) t->Set(false, notify);
    }
  }
  if (!notify) return;
  // Restored afterwards because a delegate may set another toggle, which nests this code.
  UIToggle* previous = current;
  current = this;
  EventDelegate::Execute(onChange);
  current = previous;
}

void UIToggle::OnClick() {
  if (!isActiveAndEnabled()) return;
  if (value_ && group != 0 && !optionCanBeNone) return;
  Set(!value_);
}

void UIToggledObjects::Awake() {
  auto* toggle = GetComponent<UIToggle>();
  if (toggle == nullptr) return;
  // The delegate is stored in the toggle and can outlast this component, hence the weak reference.
  Ref<UIToggledObjects> self(this);
  EventDelegate::Add(toggle->onChange, EventDelegate([self] {
                       if (UIToggledObjects* objects = self.get()) objects->Toggle();
                     }));
}

void UIToggledObjects::Toggle() {
  auto* toggle = GetComponent<UIToggle>();
  const bool on = toggle != nullptr && toggle->value();
  for (const Ref<GameObject>& go : activate)
    if (go.get()) go->SetActive(on);
  for (const Ref<GameObject>& go : deactivate)
    if (go.get()) go->SetActive(!on);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIToggle, "UIToggle", engine::MonoBehaviour,
                     .Field("group", &engine::UIToggle::group)
                         .Field("startsActive", &engine::UIToggle::startsActive)
                         .Field("optionCanBeNone", &engine::UIToggle::optionCanBeNone)
                         .Field("activeSprite", &engine::UIToggle::activeSprite)
                         .Field("onChange", &engine::UIToggle::onChange)
                         .Method("OnClick", &engine::UIToggle::OnClick))
ENGINE_REGISTER_TYPE(engine::UIToggledObjects, "UIToggledObjects", engine::MonoBehaviour,
                     .Field("activate", &engine::UIToggledObjects::activate)
                         .Field("deactivate", &engine::UIToggledObjects::deactivate))
