#pragma once
// Brings one child of its object (below a scroll view) to the centre of the view's window by a
// spring of the panel; Recenter picks the child nearest to the centre now.
#include <functional>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UIScrollView;

class UICenterOnChild : public MonoBehaviour {
 public:
  float springStrength = 8;
  std::function<void(GameObject* centered)> onCenter;
  std::vector<EventDelegate> onFinished;  // handed to the spring

  GameObject* centeredObject() const { return centered_.get(); }
  void CenterOn(Transform* target);
  void Recenter();

 private:
  UIScrollView* ScrollView() const;
  Ref<GameObject> centered_;
};

}  // namespace engine
