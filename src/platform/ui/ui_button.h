#pragma once
// A clickable element: the UI camera's "OnClick" notice runs the button's delegates while it is
// enabled. UIEventListener gives native code a click handler on any object.
#include <functional>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIButton : public MonoBehaviour {
 public:
  // The button whose delegates are running, during the call.
  static inline UIButton* current = nullptr;

  bool isEnabled = true;
  std::vector<EventDelegate> onClick;

  void OnClick();
};

class UIEventListener : public MonoBehaviour {
 public:
  std::function<void(GameObject*)> onClick;

  // The listener on the object, added when there is none.
  static UIEventListener* Get(GameObject* go);
  void OnClick();
};

}  // namespace engine
