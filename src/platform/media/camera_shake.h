#pragma once
// The camera-shake package: shake instances are smooth noise (Perlin) of a magnitude and a
// roughness (how fast it changes) that fade in, hold and fade out; a shaker component on the
// camera sums its instances' offsets every frame and places its object at its rest offsets plus
// the sum (position scaled by each instance's position influence, rotation in degrees by its
// rotation influence). Instances that have faded out are dropped.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

enum class ShakeState { FadingIn = 0, FadingOut = 1, Sustained = 2, Inactive = 3 };

class ShakeInstance {
 public:
  // A sustained shake that fades in over `fadeInTime` (at once when 0) and holds until
  // StartFadeOut.
  ShakeInstance(float magnitude, float roughness, float fadeInTime = 0);
  // A one-shot shake: fades in over `fadeInTime`, then out over `fadeOutTime`.
  static std::shared_ptr<ShakeInstance> Once(float magnitude, float roughness, float fadeInTime,
                                             float fadeOutTime);

  float magnitude;
  float roughness;
  Vector3 positionInfluence{0.15f, 0.15f, 0.15f};
  Vector3 rotationInfluence{1, 1, 1};
  bool deleteOnInactive = true;

  // 0 when silent, 1 at full strength.
  float normalizedFadeTime() const { return fade_; }
  ShakeState currentState() const;
  // 0 fades out at once (the next step is silent).
  void StartFadeOut(float fadeOutTime);
  void StartFadeIn(float fadeInTime);
  // Moves the fade and the noise on by `delta` seconds; the offset at that moment, each axis in
  // [-magnitude, magnitude].
  Vector3 UpdateShake(float delta);

 private:
  float fade_ = 0;
  float fadeInSpeed_ = 0, fadeOutSpeed_ = 0;  // fade per second; 0: not fading that way
  bool sustain_ = true;
  Vector3 tick_;
};

class CameraShaker : public MonoBehaviour {
 public:
  Vector3 restPositionOffset;
  Vector3 restRotationOffset;  // Euler degrees
  Vector3 defaultPositionInfluence{0.15f, 0.15f, 0.15f};
  Vector3 defaultRotationInfluence{1, 1, 1};

  // Adds a shake (the same instance once only) and returns it.
  std::shared_ptr<ShakeInstance> Shake(std::shared_ptr<ShakeInstance> shake);
  // New one-shot or sustained instances with the default influences, added and returned.
  std::shared_ptr<ShakeInstance> ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                           float fadeOutTime);
  std::shared_ptr<ShakeInstance> StartShake(float magnitude, float roughness, float fadeInTime);
  int shakeInstanceCount() const { return static_cast<int>(shakes_.size()); }
  // Sums every instance over `delta` seconds, drops finished ones and places the object.
  void Step(float delta);

 protected:
  void Update() override;

 private:
  std::vector<std::shared_ptr<ShakeInstance>> shakes_;
};

}  // namespace engine
