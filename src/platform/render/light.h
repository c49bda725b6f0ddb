#pragma once
// Lights and particle systems as data: what scripts set on them reads back; nothing is lit or
// emitted.
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;
  int cullingMask = -1;
};

// The start colour of new particles (a constant colour; gradients are not modelled).
class ParticleSystem : public Component {
 public:
  Color startColor = Color::white();
  bool playOnAwake = true;
};

}  // namespace engine
