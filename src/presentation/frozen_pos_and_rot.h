#pragma once
// Pins an object's world position and/or world rotation after every frame, whatever its parents
// did to it during the frame.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

class FrozenPosAndRot : public engine::MonoBehaviour {
 public:
  // Authored.
  bool frozenPos = false;
  bool frozenRot = false;
  engine::Vector3 pos;  // world position
  engine::Vector3 rot;  // world Euler angles in degrees

 protected:
  void LateUpdate() override;
};
