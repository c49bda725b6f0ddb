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

// A value of a particle setting: one constant (mode 0) or a range between two constants (mode 3,
// the engine's numbering); curve shapes are not modelled.
struct ParticleMinMaxCurve {
  static constexpr int kConstant = 0, kTwoConstants = 3;
  int mode = kConstant;
  float constantMin = 0, constantMax = 0;  // a constant is kept in both
};

// A colour setting: one colour (mode 0) or a range between two colours (mode 2).
struct ParticleMinMaxGradient {
  static constexpr int kColor = 0, kTwoColors = 2;
  int mode = kColor;
  Color colorMin = Color::white(), colorMax = Color::white();
};

// The settings of a particle system (its main and emission modules) and whether it plays.
// `startColor` is the colour of new particles (the upper end of a two-colour range).
class ParticleSystem : public Component {
 public:
  Color startColor = Color::white();
  bool playOnAwake = true;

  // Main module.
  float duration = 5;
  bool loop = true;
  ParticleMinMaxCurve startLifetime{0, 5, 5}, startSpeed{0, 5, 5}, startSize{0, 1, 1};
  int startColorMode = ParticleMinMaxGradient::kColor;
  Color startColorMin = Color::white();
  float simulationSpeed = 1;
  int maxParticles = 1000;
  // Emission module.
  bool emissionEnabled = true;
  ParticleMinMaxCurve rateOverTime{0, 10, 10};

  ParticleMinMaxGradient startColorGradient() const { return {startColorMode, startColorMin, startColor}; }
  void set_startColorGradient(const ParticleMinMaxGradient& g) {
    startColorMode = g.mode;
    startColorMin = g.colorMin;
    startColor = g.colorMax;
  }

  bool isPlaying() const { return playing_; }
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void Clear() {}  // no particles are kept

 private:
  bool playing_ = false;
};

}  // namespace engine
