#pragma once
// A clickable element: the UI camera's "OnClick" notice runs the button's delegates while it is
// enabled. UIEventListener gives code a handler per UI notice on any object (scripts set them as
// functions).
#include <functional>
#include <vector>

#include "platform/core/math.h"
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
  std::function<void(GameObject*, bool)> onPress;
  std::function<void(GameObject*, bool)> onHover;
  std::function<void(GameObject*, Vector2)> onDrag;
  std::function<void(GameObject*, GameObject*)> onDrop;

  // The listener on the object, added when there is none.
  static UIEventListener* Get(GameObject* go);
  void OnClick();
  void OnPress(bool pressed);
  void OnHover(bool over);
  void OnDrag(Vector2 delta);
  void OnDrop(GameObject* dragged);
};

}  // namespace engine
