#pragma once
// Springs: motion that eases towards a target on frame time (the closer, the slower), finishing
// when within a hundredth of a pixel. SpringPosition moves its transform's local position;
// SpringPanel moves a scroll panel's content, shifting the panel's clip offset the other way so
// that the visible window stays where it is. Both switch themselves off and run `onFinished` at the
// target.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class SpringPosition : public MonoBehaviour {
 public:
  static inline SpringPosition* current = nullptr;

  Vector3 target{0, 0, 0};
  float strength = 10;
  std::vector<EventDelegate> onFinished;

  // Starts (or retargets) the spring on the object; null without an object.
  static SpringPosition* Begin(GameObject* go, Vector3 pos, float strength);

 protected:
  void Update() override;
};

class SpringPanel : public MonoBehaviour {
 public:
  static inline SpringPanel* current = nullptr;

  Vector3 target{0, 0, 0};
  float strength = 10;
  std::vector<EventDelegate> onFinished;

  // Starts the spring of the panel on `go` towards the content position `pos`.
  static SpringPanel* Begin(GameObject* go, Vector3 pos, float strength);

 protected:
  void Update() override;
};

namespace detail {
// The spring step: the share of the remaining way covered in `dt` seconds at `strength`.
float SpringFactor(float strength, double dt);
}  // namespace detail

}  // namespace engine
