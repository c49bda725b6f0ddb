/*
 * Start draws one random scale for both the animation and the walk, so the legs keep pace with the
 * ground covered in Update.
 */
#include "movement/zombie_controller.h"

#include "core/math_utils.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(
    ZombieController, "ZombieController", engine::MonoBehaviour,
    .Field("animName", &ZombieController::animName).Field("moveSpeed", &ZombieController::moveSpeed));

void ZombieController::Start() {
  animator = GetComponent<engine::Animator>();
  if (animator) animator->Play(animName);
  speedScale = MathUtils::Random(0.5f, 1.0f);
  if (animator) animator->speed = speedScale;
  transform()->set_localScale(engine::Vector3::one() * MathUtils::Random(0.9f, 1.1f));
}

void ZombieController::Update() {
  // With moveSpeed 2, scale 0.75 and a 0.02 s frame the step is 0.03; a speed of 0 skips the
  // transform write.
  if (moveSpeed != 0)
    transform()->set_position(transform()->position() + transform()->forward() * speedScale * moveSpeed *
                                                            static_cast<float>(engine::Time::deltaTime()));
}
