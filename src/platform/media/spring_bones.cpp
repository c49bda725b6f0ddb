/*
 * Simulates each bone's tip as a particle at a fixed distance from the bone, then turns the bone
 * toward it. SpringManager calls UpdateSpring on its bones in list order, and each bone reads its
 * world pose after the bones before it have turned, so parents must come first. The tip's last two
 * positions are the only motion kept between steps; no frame time enters, so the forces act per
 * step.
 */
#include "platform/media/spring_bones.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

// The shortest rotation that turns direction `from` onto direction `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to) {
  from = from.normalized();
  to = to.normalized();
  // Rounding can push the dot product just past 1, where acos would give NaN.
  const float cosine = std::clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
  Vector3 axis = Vector3::Cross(from, to);
  if (axis.sqrMagnitude() < 1e-12f) {
    if (cosine > 0) return Quaternion::identity();
    // Opposite directions: any axis square to `from` will do.
    axis = Vector3::Cross(from, std::fabs(from.x) < 0.9f ? Vector3::right() : Vector3::up());
  }
  return Quaternion::AngleAxis(std::acos(cosine) / Mathf::Deg2Rad, axis.normalized());
}

}  // namespace

void SpringBone::Start() {
  // Every later step starts from this rotation, so the bone must be in its rest pose here.
  restLocalRotation_ = transform()->localRotation();
  ResetTip();
}

void SpringBone::ResetTip() {
  Transform* tip = child.get();
  if (tip == nullptr) return;
  // Equal positions mean zero speed. The child's present position is taken, and its distance fixes
  // the bone's length.
  currTip_ = prevTip_ = tip->position();
  length_ = Vector3::Distance(transform()->position(), currTip_);
  ready_ = true;
}

void SpringBone::UpdateSpring(float ratio) {
  // Retried each step until a child is bound; a child lying on the bone gives length 0 and no
  // swing.
  if (!ready_) ResetTip();
  if (!ready_ || length_ <= 0) return;
  Transform* trs = transform();
  // Undoes the previous step's swing first, so the rest direction follows the parent's present
  // pose and not the bone's own last turn.
  trs->set_localRotation(restLocalRotation_);
  const Vector3 origin = trs->position();
  const Vector3 restDirection = trs->TransformDirection(boneAxis).normalized();

  // Verlet step: keep what is left of the speed, pull toward rest, push by the constant force.
  const Vector3 speed = (currTip_ - prevTip_) * (1 - std::clamp(dragForce, 0.0f, 1.0f));
  Vector3 next = currTip_ + speed + restDirection * stiffnessForce + springForce;
  // Puts the tip back at the bone's length, since the forces may have stretched or shortened it.
  next = origin + (next - origin).normalized() * length_;
  for (const Ref<SpringCollider>& ref : colliders) {
    const SpringCollider* collider = ref.get();
    if (collider == nullptr || !collider->isActiveAndEnabled()) continue;
    const Vector3 centre = collider->transform()->position();
    const float reach = radius + collider->radius;
    const Vector3 away = next - centre;
    if (away.sqrMagnitude() < reach * reach) {
      // Moves the tip out to the sphere's surface; a tip exactly at the centre has no way out of
      // its own and takes the rest direction.
      next = centre + (away.sqrMagnitude() > 0 ? away.normalized() : restDirection) * reach;
      next = origin + (next - origin).normalized() * length_;
    }
  }
  prevTip_ = currTip_;
  currTip_ = next;

  const Quaternion swing = FromToRotation(restDirection, currTip_ - origin);
  const Quaternion rest = trs->rotation();
  // `swing` is a world rotation, hence on the left of `rest`. The ratio affects only the shown
  // pose; the tip is simulated in full even at 0.
  trs->set_rotation(Quaternion::Slerp(rest, swing * rest, std::clamp(ratio, 0.0f, 1.0f)));
}

int SpringManager::FindSpringBones() {
  // The old list is discarded, including bones added by hand.
  springBones.clear();
  for (SpringBone* bone : gameObject()->GetComponentsInChildren<SpringBone>(true))
    springBones.push_back(bone);
  return static_cast<int>(springBones.size());
}

void SpringManager::StepBones() {
  for (const Ref<SpringBone>& ref : springBones)
    if (SpringBone* bone = ref.get(); bone != nullptr && bone->isActiveAndEnabled())
      bone->UpdateSpring(dynamicRatio);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::SpringCollider, "SpringBones.SpringCollider", engine::MonoBehaviour,
                     .Field("radius", &engine::SpringCollider::radius))
ENGINE_REGISTER_TYPE(engine::SpringBone, "SpringBones.SpringBone", engine::MonoBehaviour,
                     .Field("child", &engine::SpringBone::child)
                         .Field("boneAxis", &engine::SpringBone::boneAxis)
                         .Field("radius", &engine::SpringBone::radius)
                         .Field("stiffnessForce", &engine::SpringBone::stiffnessForce)
                         .Field("dragForce", &engine::SpringBone::dragForce)
                         .Field("springForce", &engine::SpringBone::springForce)
                         .Field("colliders", &engine::SpringBone::colliders))
ENGINE_REGISTER_TYPE(engine::SpringManager, "SpringBones.SpringManager", engine::MonoBehaviour,
                     .Field("dynamicRatio", &engine::SpringManager::dynamicRatio)
                         .Field("springBones", &engine::SpringManager::springBones))
