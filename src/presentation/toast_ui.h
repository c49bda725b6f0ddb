#pragma once
// The toast on the root of "ToastUI.prefab": the template plays its scale tween in and then calls
// TweenReverse, after which the toast holds, shrinks back and destroys itself.
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_tweener.h"

class ToastUI : public engine::MonoBehaviour {
 public:
  static constexpr float kHoldSeconds = 1.5f;

  engine::Ref<engine::UICamera> uiCamera;  // set in the template; not read
  engine::Ref<engine::UILabel> label;
  engine::Ref<engine::TweenScale> tweenScale;

  // Hold, then play the scale tween backwards and destroy the toast when it ends.
  void TweenReverse();
  void Destroy();
};
