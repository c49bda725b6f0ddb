#pragma once
// An endless list made of a few children: the object's children sit `itemSize` apart along the
// scroll view's axis (below a scroll view's panel), and each frame a child that scrolled more than
// half the chain's length away from the window's centre moves to the other end of the chain, where
// `onInitializeItem` refills it (object, index among the children, index in the whole list). With
// minIndex < maxIndex a child never moves beyond that range of list indices.
#include <functional>

#include "platform/scene/mono_behaviour.h"

namespace engine {

class UIScrollView;

class UIWrapContent : public MonoBehaviour {
 public:
  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  std::function<void(GameObject* item, int wrapIndex, int realIndex)> onInitializeItem;

  // Puts the children in a row along the axis, in sibling order, and fills them.
  void SortBasedOnScrollMovement();
  // Moves the children that left the window to the other end of the chain.
  void WrapContent();

 protected:
  void Start() override { SortBasedOnScrollMovement(); }
  void Update() override { WrapContent(); }

 private:
  UIScrollView* ScrollView() const;
  bool horizontal() const;
  int RealIndex(float position) const;
};

}  // namespace engine
