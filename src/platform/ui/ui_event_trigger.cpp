/*
 * Forwards UI notices to lists of delegates. The notice methods pick a list, for hover and press
 * by their flag, and Run executes it with the static `current` pointing at this trigger. The
 * registration makes the lists and notice methods known by name.
 */
#include "platform/ui/ui_event_trigger.h"

#include "platform/scene/type_registry.h"

namespace engine {

// Notices that arrive while the component is disabled or its object inactive are dropped. The old
// `current` is put back rather than nulled, so when a delegate sets off another trigger, the outer
// one is current again for its remaining delegates.
void UIEventTrigger::Run(const std::vector<EventDelegate>& list) {
  if (!isActiveAndEnabled()) return;
  UIEventTrigger* previous = current;
  current = this;
  EventDelegate::Execute(list);
  current = previous;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIEventTrigger, "UIEventTrigger", engine::MonoBehaviour,
                     .Field("onHoverOver", &engine::UIEventTrigger::onHoverOver)
                         .Field("onHoverOut", &engine::UIEventTrigger::onHoverOut)
                         .Field("onPress", &engine::UIEventTrigger::onPress)
                         .Field("onRelease", &engine::UIEventTrigger::onRelease)
                         .Field("onClick", &engine::UIEventTrigger::onClick)
                         .Field("onDragStart", &engine::UIEventTrigger::onDragStart)
                         .Field("onDragEnd", &engine::UIEventTrigger::onDragEnd)
                         .Field("onDrop", &engine::UIEventTrigger::onDrop)
                         .Method("OnHover", &engine::UIEventTrigger::OnHover)
                         .Method("OnPress", &engine::UIEventTrigger::OnPress)
                         .Method("OnClick", &engine::UIEventTrigger::OnClick)
                         .Method("OnDragStart", &engine::UIEventTrigger::OnDragStart)
                         .Method("OnDragEnd", &engine::UIEventTrigger::OnDragEnd)
                         .Method("OnDrop", &engine::UIEventTrigger::OnDrop))
