#pragma once
// Constant spinning about the local axes, in degrees per second of real time, so it keeps turning
// while the game's time scale is 0 (paused menus).
#include "platform/scene/mono_behaviour.h"

class EffectRotate : public engine::MonoBehaviour {
 public:
  // Authored.
  float SpeedX = 0, SpeedY = 0, SpeedZ = 0;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Transform> mTransform;
};
