#pragma once
// The tower-defence range ring: a depth effect (platform/render/screen_depth_effect.h) that grows a
// ring on the ground around a tower from radius 0 to the tower's range at `speed` units a second
// and then holds it. Show restarts the ring at a new centre; the colour is kept across Shows.
#include "platform/core/math.h"
#include "platform/render/screen_depth_effect.h"

class TDScreenEffect_TowerRange : public engine::ScreenDepthEffect {
 public:
  float speed = 8;
  float scanDistance = 0;
  float scanRange = 0;

  void SetColor(engine::Color colour);
  void Show(float range, engine::Vector3 centerPosition);
  void Hide() { set_enabled(false); }

 protected:
  void Update() override;
};
