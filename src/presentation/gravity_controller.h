#pragma once
// Tilt parallax: shifts the object's local x and y within authored bounds as the phone tilts.
// Each frame the change of tilt since the last frame moves the object by that change times the
// bound range per `section` of tilt; a change below `range` per frame moves nothing (so a slow
// drift never accumulates), and the last tilt is remembered either way.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

class GravityController : public engine::MonoBehaviour {
 public:
  // Authored.
  float maxX = 0, minX = 0, maxY = 0, minY = 0;
  float range = 0.01f;   // smallest tilt change that moves the object
  float section = 0.3f;  // tilt change that sweeps the whole bound range

  engine::Vector3 lastAttitude;  // (tilt about y, tilt about x, 0) of the last frame
  float meanX = 0, meanY = 0;    // position change per unit of tilt, last computed

 protected:
  void Start() override;
  void Update() override;
};
