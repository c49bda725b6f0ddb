/*
 * Turns the object a little each frame by speed times unscaled frame time, using the transform
 * stored in Awake.
 */
#include "presentation/effect_rotate.h"

#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void EffectRotate::Awake() { mTransform = transform(); }

void EffectRotate::Update() {
  if (!mTransform) return;
  const auto dt = static_cast<float>(engine::Time::unscaledDeltaTime());
  // Scaling by dt makes the speed independent of frame rate: SpeedY 90 with a 0.02 s frame turns
  // 1.8 degrees.
  mTransform->Rotate({SpeedX * dt, SpeedY * dt, SpeedZ * dt}, engine::Space::Self);
}

ENGINE_REGISTER_TYPE(EffectRotate, "EffectRotate", engine::MonoBehaviour,
                     .Field("SpeedX", &EffectRotate::SpeedX)
                         .Field("SpeedY", &EffectRotate::SpeedY)
                         .Field("SpeedZ", &EffectRotate::SpeedZ))
