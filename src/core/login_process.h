#pragma once
// The loading bar of the progress screen: a bar whose width follows the progress and a light that
// sweeps along the filled part, faster as it goes and slower the emptier the bar. The bar sets
// itself up after its first frame (the container's width is the full width); progress given before
// that changes nothing. Main thread only.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_widget.h"

class LoginProcess : public engine::MonoBehaviour {
 public:
  // Below this progress the bar is drawn stretched whole, from it on nine-sliced.
  static constexpr float SLICED_FROM = 0.23f;

  // Authored in the scene.
  engine::Ref<engine::UIWidget> processContainer;
  engine::Ref<engine::UISprite> processUI;
  engine::Ref<engine::Transform> processLight;

  // Progress 0 to 1.
  void SetProcess(float progress);

  int maxWidth = 0;
  engine::Vector3 prePosition;
  float processWidth = 0;
  float process = 0;
  float time = 0;

 protected:
  void LateUpdate() override;
};
