/*
 * Turns noise into a decaying offset and writes the sum of such offsets to a transform. Each shake
 * carries its own fade and noise position, which UpdateShake moves on; the shaker's Update passes
 * the frame time to Step, which drops inactive shakes, adds up the others and places the object.
 * Callers share ownership of a shake, so they can fade it in or out while the shaker runs it.
 */
#include "platform/media/camera_shake.h"

#include <algorithm>

#include "platform/core/perlin.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

ShakeInstance::ShakeInstance(float magnitude_, float roughness_, float fadeInTime)
    : magnitude(magnitude_), roughness(roughness_) {
  // Each instance starts at its own place of the noise so that two shakes do not move alike.
  tick_ = {Random::Range(-100.0f, 100.0f), Random::Range(-100.0f, 100.0f), Random::Range(-100.0f, 100.0f)};
  StartFadeIn(fadeInTime);
}

std::shared_ptr<ShakeInstance> ShakeInstance::Once(float magnitude, float roughness, float fadeInTime,
                                                   float fadeOutTime) {
  auto shake = std::make_shared<ShakeInstance>(magnitude, roughness, fadeInTime);
  shake->sustain_ = false;
  // This speed lies unused until the fade-in has finished, because UpdateShake handles the fade-in
  // first.
  shake->fadeOutSpeed_ = fadeOutTime > 0 ? 1 / fadeOutTime : 0;
  return shake;
}

ShakeState ShakeInstance::currentState() const {
  // Tested first because a new shake with a fade-in still has a fade of 0 and would otherwise
  // count as inactive once it is not sustained, and be dropped before it starts.
  if (fadeInSpeed_ > 0) return ShakeState::FadingIn;
  if (fadeOutSpeed_ > 0 && !sustain_ && fade_ > 0) return ShakeState::FadingOut;
  if (fade_ > 0 || sustain_) return ShakeState::Sustained;
  return ShakeState::Inactive;
}

void ShakeInstance::StartFadeOut(float fadeOutTime) {
  sustain_ = false;
  fadeInSpeed_ = 0;
  if (fadeOutTime <= 0) fade_ = 0;
  // The speed is measured from full strength: with a time of 2 s, a shake at fade 0.5 is silent
  // after 1 s.
  fadeOutSpeed_ = fadeOutTime > 0 ? 1 / fadeOutTime : 0;
}

void ShakeInstance::StartFadeIn(float fadeInTime) {
  sustain_ = true;
  if (fadeInTime <= 0) {
    fade_ = 1;
    fadeInSpeed_ = 0;
  } else {
    fadeInSpeed_ = 1 / fadeInTime;
  }
}

Vector3 ShakeInstance::UpdateShake(float delta) {
  const Vector3 offset{Mathf::PerlinNoise(tick_.x, 0) - 0.5f, Mathf::PerlinNoise(0, tick_.y) - 0.5f,
                       Mathf::PerlinNoise(tick_.z, tick_.z) - 0.5f};
  // Noise around 0 to 1 is centred on 0, then doubled to span the magnitude. Noise 0.75, magnitude
  // 4 and fade 0.5 give 0.25 * 4 = 1. The fade used is the one before this step, so a fade-in from
  // 0 returns no offset at first.
  const Vector3 result = offset * (2 * magnitude * fade_);
  if (fadeInSpeed_ > 0) {
    fade_ = std::min(fade_ + delta * fadeInSpeed_, 1.0f);
    if (fade_ >= 1) {
      fadeInSpeed_ = 0;
      if (!sustain_ || fadeOutSpeed_ > 0) sustain_ = false;
    }
  } else if (!sustain_) {
    fade_ = fadeOutSpeed_ > 0 ? std::max(fade_ - delta * fadeOutSpeed_, 0.0f) : 0;
  }
  // Weak shakes move through the noise more slowly, but the floor of 0.2 keeps it moving even at
  // fade 0.
  const float step = delta * roughness * std::max(fade_, 0.2f);
  tick_ += Vector3{step, step, step};
  return result;
}

std::shared_ptr<ShakeInstance> CameraShaker::Shake(std::shared_ptr<ShakeInstance> shake) {
  if (shake && std::find(shakes_.begin(), shakes_.end(), shake) == shakes_.end()) shakes_.push_back(shake);
  return shake;
}

std::shared_ptr<ShakeInstance> CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                                       float fadeOutTime) {
  auto shake = ShakeInstance::Once(magnitude, roughness, fadeInTime, fadeOutTime);
  shake->positionInfluence = defaultPositionInfluence;
  shake->rotationInfluence = defaultRotationInfluence;
  return Shake(std::move(shake));
}

std::shared_ptr<ShakeInstance> CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime) {
  auto shake = std::make_shared<ShakeInstance>(magnitude, roughness, fadeInTime);
  shake->positionInfluence = defaultPositionInfluence;
  shake->rotationInfluence = defaultRotationInfluence;
  return Shake(std::move(shake));
}

void CameraShaker::Step(float delta) {
  Vector3 position, rotation;
  for (auto it = shakes_.begin(); it != shakes_.end();) {
    ShakeInstance& shake = **it;
    // Checked before the update, so a shake whose fade reaches 0 is erased on the following step.
    // With deleteOnInactive off it stays, adds nothing, and can be restarted with StartFadeIn.
    if (shake.currentState() == ShakeState::Inactive && shake.deleteOnInactive) {
      it = shakes_.erase(it);
      continue;
    }
    const Vector3 offset = shake.UpdateShake(delta);
    position += Vector3::Scale(offset, shake.positionInfluence);
    rotation += Vector3::Scale(offset, shake.rotationInfluence);
    ++it;
  }
  // Written on every step, even with no shakes left: this returns the object to rest and overrides
  // other changes to its local position and rotation.
  transform()->set_localPosition(restPositionOffset + position);
  transform()->set_localEulerAngles(restRotationOffset + rotation);
}

void CameraShaker::Update() { Step(static_cast<float>(Time::deltaTime())); }

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::CameraShaker, "CameraShake.CameraShaker", engine::MonoBehaviour,
                     .Field("restPositionOffset", &engine::CameraShaker::restPositionOffset)
                         .Field("restRotationOffset", &engine::CameraShaker::restRotationOffset)
                         .Field("defaultPositionInfluence", &engine::CameraShaker::defaultPositionInfluence)
                         .Field("defaultRotationInfluence", &engine::CameraShaker::defaultRotationInfluence))
