#pragma once
// The light-beam package's beam: a cone of light seen in the air (a spot light's shaft), drawn by
// the package as a cone mesh it generates. Here the cone is its numbers: where it starts, how
// wide it opens and how far it reaches, and its colour. Each "FromLight" flag makes the beam take
// that value from the light on its own object whenever it is refreshed (at Start, and when a
// script calls UpdateAfterManualPropertyChange after changing fields).
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class LightBeam : public MonoBehaviour {
 public:
  Color color = Color::white();
  float intensity = 1;   // the beam's alpha multiplier
  float spotAngle = 35;  // the full opening angle, degrees, in [0.1, 179.9]
  float coneRadiusStart = 0.1f;
  float fallOffStart = 0;  // where the beam begins to fade, along its axis
  float fallOffEnd = 3;    // where it has faded out: the cone's length
  bool colorFromLight = true;
  bool intensityFromLight = true;
  bool spotAngleFromLight = true;
  bool fallOffEndFromLight = true;

  // The radius at the far end of the cone.
  float coneRadiusEnd() const;
  // How far behind the object the cone's sides would meet (0 for a cone that starts at a point).
  float coneApexOffsetZ() const;
  // How many times the cone was rebuilt.
  int geometryVersion() const { return geometryVersion_; }

  // Takes the flagged values from a spot light on the same object, keeps the values in range and
  // rebuilds the cone.
  void UpdateAfterManualPropertyChange();

 protected:
  void Start() override { UpdateAfterManualPropertyChange(); }

 private:
  int geometryVersion_ = 0;
};

}  // namespace engine
