#pragma once
// One button of a message box: a caption and the callback its click runs with the owning box.
// The click never closes the box; the callback decides.
#include <string>

#include "core/callbacks.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

class MessageBox;

// The one-argument callback of a message-box button.
using MessageBoxCallback = TorvikHot::Callback<MessageBox*>;

class MessageBoxButton : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UILabel> label;
  engine::Ref<engine::UISprite> sprite;  // set in the template; not read
  MessageBoxCallback OnClicked;
  engine::Ref<MessageBox> messageBox;  // set in the template

  void SetData(const std::string& text, MessageBoxCallback onClicked);
  // The toolkit's click notice.
  void OnClick();
};
