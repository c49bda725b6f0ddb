#pragma once
// The listeners the key steps put on their targets. Each acts once: it disables itself before
// anything else, so a second notice in the same frame does nothing, then removes itself and
// advances the guide. A listener keeps its step alive, so a late notice never reads a freed step.
#include <cstdint>
#include <memory>

#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"

namespace Guide {

class GuideItem;

class GuideEventListener : public engine::MonoBehaviour {
 public:
  std::int32_t Type = 0;             // 0: a click step's, 1: a drag step's (on its drop target)
  std::shared_ptr<GuideItem> Guide;  // the drag step; none for click steps

  // The UI toolkit's click notice: advances with this object (both types).
  void OnClick();
  // The drop notice: a drag listener advances when the step's source is dropped on its target.
  void OnDrop(engine::GameObject* dragged);
  // With the manager's AutoGuide on, clicks its own object half a second later.
  void OnGuideTargetConfirm();

 private:
  void Advance(engine::GameObject* with);
};

// The listener of that kind on the object that has not fired yet (one that fired is disabled and
// goes at the end of the frame, so a next step on the same target needs a new one). Null when none.
template <class T>
T* LiveListener(engine::GameObject* target) {
  for (T* listener : target->GetComponents<T>())
    if (listener->enabled()) return listener;
  return nullptr;
}

class BuildingClickListener : public engine::MonoBehaviour {
 public:
  // Sent by the code that handles a tap on a city building.
  void OnBuildingItemClick();
};

}  // namespace Guide
