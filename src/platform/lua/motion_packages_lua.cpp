/*
 * Exposes the spring-bone and camera-shake classes to scripts. Each small function reads its
 * arguments from the CallContext, works on the native object and returns how many results it left
 * on the stack; the Register functions at the end tie these functions and plain field accessors to
 * script names. In methods and setters the object takes slot 1, so script arguments start at 2,
 * while the ShakeInstance constructor reads from 1. Shake instances are held through shared
 * pointers, so a script and a shaker can hold the same one.
 */
#include "platform/lua/motion_packages_lua.h"

#include <lua.hpp>
#include <memory>
#include <stdexcept>

#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/media/camera_shake.h"
#include "platform/media/spring_bones.h"
#include "platform/scene/transform.h"

namespace engine::lua {

namespace {

int Child(CallContext& c) {
  PushEngineObject(c.state(), c.Self<SpringBone>().child.get());
  return 1;
}
// The assigned value is in slot 2; nil clears the child.
int SetChild(CallContext& c) {
  c.Self<SpringBone>().child = c.IsNil(2) ? nullptr : c.Object<Transform>(2);
  return 0;
}
int TipPosition(CallContext& c) { return PushVector(c, c.Self<SpringBone>().tipPosition()); }
int ResetTip(CallContext& c) {
  c.Self<SpringBone>().ResetTip();
  return 0;
}
// AddCollider(collider): the tip is kept out of its sphere from the next step on.
int AddCollider(CallContext& c) {
  SpringCollider* collider = c.Object<SpringCollider>(2);
  if (collider == nullptr)
    throw std::invalid_argument("bad argument #1 to 'AddCollider' (collider expected)");
  // Duplicates are not filtered: a collider added twice is listed twice and raises colliderCount
  // by 2.
  c.Self<SpringBone>().colliders.push_back(collider);
  return 0;
}
int ColliderCount(CallContext& c) { return c.Push(static_cast<int>(c.Self<SpringBone>().colliders.size())); }

int FindSpringBones(CallContext& c) { return c.Push(c.Self<SpringManager>().FindSpringBones()); }
int StepBones(CallContext& c) {
  c.Self<SpringManager>().StepBones();
  return 0;
}
int BoneCount(CallContext& c) { return c.Push(static_cast<int>(c.Self<SpringManager>().springBones.size())); }

// Treats a missing argument and an explicit nil alike, so a script can skip one in the middle and
// still give a later one.
float FloatAt(CallContext& c, int index, float fallback) {
  return c.ArgCount() >= index && !c.IsNil(index) ? static_cast<float>(c.Number(index)) : fallback;
}

// ShakeInstance(magnitude, roughness[, fadeInTime[, fadeOutTime]]): with a fade-out time, a
// one-shot shake; without, one that holds until StartFadeOut.
int NewShake(CallContext& c) {
  const float magnitude = static_cast<float>(c.Number(1)), roughness = static_cast<float>(c.Number(2));
  // The fourth argument alone decides the kind. ShakeInstance(2, 5, nil, 1) gives Once(2, 5, 0,
  // 1), while ShakeInstance(2, 5, 0.5) gives a holding shake with a fade-in of 0.5. A fade-out of
  // 0 still counts as given; nil does not.
  if (c.ArgCount() >= 4 && !c.IsNil(4))
    return c.PushOwned(ShakeInstance::Once(magnitude, roughness, FloatAt(c, 3, 0), FloatAt(c, 4, 0)));
  return c.PushOwned(std::make_shared<ShakeInstance>(magnitude, roughness, FloatAt(c, 3, 0)));
}
// Scripts receive the state as the number of its enum value.
int ShakeStateOf(CallContext& c) { return c.Push(static_cast<int>(c.Self<ShakeInstance>().currentState())); }
int FadeTime(CallContext& c) { return c.Push(c.Self<ShakeInstance>().normalizedFadeTime()); }
int StartFadeOut(CallContext& c) {
  c.Self<ShakeInstance>().StartFadeOut(static_cast<float>(c.Number(2)));
  return 0;
}
int StartFadeIn(CallContext& c) {
  c.Self<ShakeInstance>().StartFadeIn(static_cast<float>(c.Number(2)));
  return 0;
}
// The argument goes straight to the native UpdateShake and its vector comes back, so a script can
// drive an instance without a shaker.
int UpdateShake(CallContext& c) {
  return PushVector(c, c.Self<ShakeInstance>().UpdateShake(static_cast<float>(c.Number(2))));
}

int Shake(CallContext& c) {
  // Takes a shared pointer, not a raw one, because the shaker is handed its own share of the
  // instance. The null check has to come before the move below, which empties this pointer.
  std::shared_ptr<ShakeInstance> shake = c.SharedObject<ShakeInstance>(2);
  if (!shake) throw std::invalid_argument("bad argument #1 to 'Shake' (shake instance expected)");
  // Pushes what the shaker returns, as an owned object, so the script can go on to call
  // StartFadeOut on it.
  return c.PushOwned(c.Self<CameraShaker>().Shake(std::move(shake)));
}
// Magnitude and roughness are read without a fallback; both fade times may be left out.
// ShakeOnce(1, 2, 0.1) passes 1, 2, 0.1 and a fade-out of 0.
int ShakeOnce(CallContext& c) {
  return c.PushOwned(c.Self<CameraShaker>().ShakeOnce(
      static_cast<float>(c.Number(2)), static_cast<float>(c.Number(3)), FloatAt(c, 4, 0), FloatAt(c, 5, 0)));
}
// Takes no fade-out time, unlike ShakeOnce: a fourth script argument would be ignored.
int StartShake(CallContext& c) {
  return c.PushOwned(c.Self<CameraShaker>().StartShake(static_cast<float>(c.Number(2)),
                                                       static_cast<float>(c.Number(3)), FloatAt(c, 4, 0)));
}
int ShakeCount(CallContext& c) { return c.Push(c.Self<CameraShaker>().shakeInstanceCount()); }

}  // namespace

// tipPosition and colliderCount are given a getter only; scripts act on them through ResetTip and
// AddCollider. The force, radius and axis properties read and write the native fields directly.
void RegisterSpringBone(ClassRegistry& r) {
  EngineClass<SpringBone>(r, "SpringBones.SpringBone")
      .Base<MonoBehaviour>()
      .Property("child", &Child, &SetChild)
      .Property("boneAxis", &Get<&SpringBone::boneAxis>, &Set<&SpringBone::boneAxis>)
      .Property("radius", &Get<&SpringBone::radius>, &Set<&SpringBone::radius>)
      .Property("stiffnessForce", &Get<&SpringBone::stiffnessForce>, &Set<&SpringBone::stiffnessForce>)
      .Property("dragForce", &Get<&SpringBone::dragForce>, &Set<&SpringBone::dragForce>)
      .Property("springForce", &Get<&SpringBone::springForce>, &Set<&SpringBone::springForce>)
      .Property("tipPosition", &TipPosition)
      .Property("colliderCount", &ColliderCount)
      .Method("AddCollider", &AddCollider)
      .Method("ResetTip", &ResetTip);
}

void RegisterSpringCollider(ClassRegistry& r) {
  EngineClass<SpringCollider>(r, "SpringBones.SpringCollider")
      .Base<MonoBehaviour>()
      .Property("radius", &Get<&SpringCollider::radius>, &Set<&SpringCollider::radius>);
}

// boneCount reports the size of the manager's current springBones list and does not search for
// bones itself; that is left to FindSpringBones.
void RegisterSpringManager(ClassRegistry& r) {
  EngineClass<SpringManager>(r, "SpringBones.SpringManager")
      .Base<MonoBehaviour>()
      .Property("dynamicRatio", &Get<&SpringManager::dynamicRatio>, &Set<&SpringManager::dynamicRatio>)
      .Property("boneCount", &BoneCount)
      .Method("FindSpringBones", &FindSpringBones)
      .Method("StepBones", &StepBones);
}

// Goes through r.Class without a base, unlike the component classes here, and is the one class in
// this group that scripts can construct. currentState and normalizedFadeTime have no setter; the
// fades are started through the methods.
void RegisterShakeInstance(ClassRegistry& r) {
  r.Class<ShakeInstance>("CameraShake.ShakeInstance")
      .Constructor(&NewShake)
      .Property("magnitude", &Get<&ShakeInstance::magnitude>, &Set<&ShakeInstance::magnitude>)
      .Property("roughness", &Get<&ShakeInstance::roughness>, &Set<&ShakeInstance::roughness>)
      .Property("positionInfluence", &Get<&ShakeInstance::positionInfluence>,
                &Set<&ShakeInstance::positionInfluence>)
      .Property("rotationInfluence", &Get<&ShakeInstance::rotationInfluence>,
                &Set<&ShakeInstance::rotationInfluence>)
      .Property("deleteOnInactive", &Get<&ShakeInstance::deleteOnInactive>,
                &Set<&ShakeInstance::deleteOnInactive>)
      .Property("currentState", &ShakeStateOf)
      .Property("normalizedFadeTime", &FadeTime)
      .Method("StartFadeOut", &StartFadeOut)
      .Method("StartFadeIn", &StartFadeIn)
      .Method("UpdateShake", &UpdateShake);
}

// No constructor is registered, so scripts work with a shaker that already exists. The offsets and
// default influences are plain native fields, so setting one runs no further code here.
void RegisterCameraShaker(ClassRegistry& r) {
  EngineClass<CameraShaker>(r, "CameraShake.CameraShaker")
      .Base<MonoBehaviour>()
      .Property("restPositionOffset", &Get<&CameraShaker::restPositionOffset>,
                &Set<&CameraShaker::restPositionOffset>)
      .Property("restRotationOffset", &Get<&CameraShaker::restRotationOffset>,
                &Set<&CameraShaker::restRotationOffset>)
      .Property("defaultPositionInfluence", &Get<&CameraShaker::defaultPositionInfluence>,
                &Set<&CameraShaker::defaultPositionInfluence>)
      .Property("defaultRotationInfluence", &Get<&CameraShaker::defaultRotationInfluence>,
                &Set<&CameraShaker::defaultRotationInfluence>)
      .Property("shakeInstanceCount", &ShakeCount)
      .Method("Shake", &Shake)
      .Method("ShakeOnce", &ShakeOnce)
      .Method("StartShake", &StartShake);
}

}  // namespace engine::lua
