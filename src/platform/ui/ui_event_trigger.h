#pragma once
// Event delegates per UI notice of its object: hover over and out, press and release, click,
// drag start, drag end and drop. `current` is the trigger whose delegates run.
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIEventTrigger : public MonoBehaviour {
 public:
  static inline UIEventTrigger* current = nullptr;

  std::vector<EventDelegate> onHoverOver;
  std::vector<EventDelegate> onHoverOut;
  std::vector<EventDelegate> onPress;
  std::vector<EventDelegate> onRelease;
  std::vector<EventDelegate> onClick;
  std::vector<EventDelegate> onDragStart;
  std::vector<EventDelegate> onDragEnd;
  std::vector<EventDelegate> onDrop;

  void OnHover(bool over) { Run(over ? onHoverOver : onHoverOut); }
  void OnPress(bool pressed) { Run(pressed ? onPress : onRelease); }
  void OnClick() { Run(onClick); }
  void OnDragStart() { Run(onDragStart); }
  void OnDragEnd() { Run(onDragEnd); }
  void OnDrop(GameObject*) { Run(onDrop); }

 private:
  void Run(const std::vector<EventDelegate>& list);
};

}  // namespace engine
