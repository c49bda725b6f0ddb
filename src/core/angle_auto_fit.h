#pragma once
// Turns its object about the vertical axis by the screen's shape when the component is made:
// atan2(width, height) in degrees (about 29.36 on a 1080 x 1920 portrait screen). Later changes of
// the screen are not followed.
#include "platform/scene/mono_behaviour.h"

class AngleAutoFit : public engine::MonoBehaviour {
 public:
  // The turn for a screen of that many pixels.
  static float AngleFor(int width, int height);

 protected:
  void Awake() override;
};
