#pragma once
// The notice a rect (a widget or a panel) raises at the end of an anchor update. A rect updates its
// anchors on its first frame step after it is enabled; code that must wait until the layout has
// settled (sizes read from anchored rects) subscribes here.
#include "platform/ui/ui_hook.h"

namespace engine {

class AnchorNotice {
 public:
  UIHook<> onAnchorsApplied;

  // The rect was enabled: its next frame step updates the anchors.
  void Arm() { pending_ = true; }
  // The frame step: updates (headless: nothing moves) and raises the notice once per arming.
  void Apply() {
    if (!pending_) return;
    pending_ = false;
    onAnchorsApplied.Invoke();
  }
  bool pending() const { return pending_; }

 private:
  bool pending_ = true;
};

}  // namespace engine
