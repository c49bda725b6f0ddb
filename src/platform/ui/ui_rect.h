#pragma once
// The common base of widgets and panels: a rectangle of the UI that updates its anchors on its
// first frame step after it is enabled and then raises its anchor notice.
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/anchor_notice.h"

namespace engine {

class UIRect : public MonoBehaviour {
 public:
  // Raised after the rect's first frame step once it is enabled (its anchor update).
  AnchorNotice anchors;

  // The alpha the rect shows with (a widget's colour alpha, a panel's own alpha).
  virtual float rectAlpha() const = 0;

 protected:
  void OnEnable() override { anchors.Arm(); }
  void Update() override { anchors.Apply(); }
};

}  // namespace engine
