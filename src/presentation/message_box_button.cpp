/*
 * Stores a caption and a callback through SetData and runs that callback when the toolkit reports
 * a click, passing the box the template linked.
 */
#include "presentation/message_box_button.h"

#include "platform/scene/type_registry.h"
#include "presentation/message_box.h"

void MessageBoxButton::SetData(const std::string& text, MessageBoxCallback onClicked) {
  // A button without a label still takes its callback.
  if (label) label->text = text;
  OnClicked = std::move(onClicked);
}

void MessageBoxButton::OnClick() {
  // Without a callback the click does nothing, and the box stays open.
  if (!OnClicked) return;
  // The callback may close the box and destroy this button; keep what it needs.
  MessageBoxCallback callback = OnClicked;
  callback(messageBox.get());
}

ENGINE_REGISTER_TYPE(MessageBoxButton, "MessageBoxButton", engine::MonoBehaviour,
                     .Field("label", &MessageBoxButton::label)
                         .Field("sprite", &MessageBoxButton::sprite)
                         .Field("messageBox", &MessageBoxButton::messageBox)
                         .Method("OnClick", &MessageBoxButton::OnClick))
