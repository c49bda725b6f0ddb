#include "platform/lua/motion_packages_lua.h"

#include <lua.hpp>
#include <memory>
#include <stdexcept>

#include "platform/lua/engine_object.h"
#include "platform/lua/field_property.h"
#include "platform/media/camera_shake.h"
#include "platform/media/spring_bones.h"
#include "platform/scene/transform.h"

namespace engine::lua {

namespace {

int Child(CallContext& c) {
  PushEngineObject(c.state(), c.Self<SpringBone>().child.get());
  return 1;
}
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

float FloatAt(CallContext& c, int index, float fallback) {
  return c.ArgCount() >= index && !c.IsNil(index) ? static_cast<float>(c.Number(index)) : fallback;
}

// ShakeInstance(magnitude, roughness[, fadeInTime[, fadeOutTime]]): with a fade-out time, a
// one-shot shake; without, one that holds until StartFadeOut.
int NewShake(CallContext& c) {
  const float magnitude = static_cast<float>(c.Number(1)), roughness = static_cast<float>(c.Number(2));
  if (c.ArgCount() >= 4 && !c.IsNil(4))
    return c.PushOwned(ShakeInstance::Once(magnitude, roughness, FloatAt(c, 3, 0), FloatAt(c, 4, 0)));
  return c.PushOwned(std::make_shared<ShakeInstance>(magnitude, roughness, FloatAt(c, 3, 0)));
}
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
int UpdateShake(CallContext& c) {
  return PushVector(c, c.Self<ShakeInstance>().UpdateShake(static_cast<float>(c.Number(2))));
}

int Shake(CallContext& c) {
  std::shared_ptr<ShakeInstance> shake = c.SharedObject<ShakeInstance>(2);
  if (!shake) throw std::invalid_argument("bad argument #1 to 'Shake' (shake instance expected)");
  return c.PushOwned(c.Self<CameraShaker>().Shake(std::move(shake)));
}
int ShakeOnce(CallContext& c) {
  return c.PushOwned(c.Self<CameraShaker>().ShakeOnce(
      static_cast<float>(c.Number(2)), static_cast<float>(c.Number(3)), FloatAt(c, 4, 0), FloatAt(c, 5, 0)));
}
int StartShake(CallContext& c) {
  return c.PushOwned(c.Self<CameraShaker>().StartShake(static_cast<float>(c.Number(2)),
                                                       static_cast<float>(c.Number(3)), FloatAt(c, 4, 0)));
}
int ShakeCount(CallContext& c) { return c.Push(c.Self<CameraShaker>().shakeInstanceCount()); }

}  // namespace

void RegisterSpringBone(ClassRegistry& r) {
  EngineClass<SpringBone>(r, "SpringBones.SpringBone")
      .Base<MonoBehaviour>()
      .Property("child", &Child, &SetChild)
      .Property("boneAxis", &FieldGet<&SpringBone::boneAxis>, &FieldSet<&SpringBone::boneAxis>)
      .Property("radius", &FieldGet<&SpringBone::radius>, &FieldSet<&SpringBone::radius>)
      .Property("stiffnessForce", &FieldGet<&SpringBone::stiffnessForce>,
                &FieldSet<&SpringBone::stiffnessForce>)
      .Property("dragForce", &FieldGet<&SpringBone::dragForce>, &FieldSet<&SpringBone::dragForce>)
      .Property("springForce", &FieldGet<&SpringBone::springForce>, &FieldSet<&SpringBone::springForce>)
      .Property("tipPosition", &TipPosition)
      .Property("colliderCount", &ColliderCount)
      .Method("AddCollider", &AddCollider)
      .Method("ResetTip", &ResetTip);
}

void RegisterSpringCollider(ClassRegistry& r) {
  EngineClass<SpringCollider>(r, "SpringBones.SpringCollider")
      .Base<MonoBehaviour>()
      .Property("radius", &FieldGet<&SpringCollider::radius>, &FieldSet<&SpringCollider::radius>);
}

void RegisterSpringManager(ClassRegistry& r) {
  EngineClass<SpringManager>(r, "SpringBones.SpringManager")
      .Base<MonoBehaviour>()
      .Property("dynamicRatio", &FieldGet<&SpringManager::dynamicRatio>,
                &FieldSet<&SpringManager::dynamicRatio>)
      .Property("boneCount", &BoneCount)
      .Method("FindSpringBones", &FindSpringBones)
      .Method("StepBones", &StepBones);
}

void RegisterShakeInstance(ClassRegistry& r) {
  r.Class<ShakeInstance>("CameraShake.ShakeInstance")
      .Constructor(&NewShake)
      .Property("magnitude", &FieldGet<&ShakeInstance::magnitude>, &FieldSet<&ShakeInstance::magnitude>)
      .Property("roughness", &FieldGet<&ShakeInstance::roughness>, &FieldSet<&ShakeInstance::roughness>)
      .Property("positionInfluence", &FieldGet<&ShakeInstance::positionInfluence>,
                &FieldSet<&ShakeInstance::positionInfluence>)
      .Property("rotationInfluence", &FieldGet<&ShakeInstance::rotationInfluence>,
                &FieldSet<&ShakeInstance::rotationInfluence>)
      .Property("deleteOnInactive", &FieldGet<&ShakeInstance::deleteOnInactive>,
                &FieldSet<&ShakeInstance::deleteOnInactive>)
      .Property("currentState", &ShakeStateOf)
      .Property("normalizedFadeTime", &FadeTime)
      .Method("StartFadeOut", &StartFadeOut)
      .Method("StartFadeIn", &StartFadeIn)
      .Method("UpdateShake", &UpdateShake);
}

void RegisterCameraShaker(ClassRegistry& r) {
  EngineClass<CameraShaker>(r, "CameraShake.CameraShaker")
      .Base<MonoBehaviour>()
      .Property("restPositionOffset", &FieldGet<&CameraShaker::restPositionOffset>,
                &FieldSet<&CameraShaker::restPositionOffset>)
      .Property("restRotationOffset", &FieldGet<&CameraShaker::restRotationOffset>,
                &FieldSet<&CameraShaker::restRotationOffset>)
      .Property("defaultPositionInfluence", &FieldGet<&CameraShaker::defaultPositionInfluence>,
                &FieldSet<&CameraShaker::defaultPositionInfluence>)
      .Property("defaultRotationInfluence", &FieldGet<&CameraShaker::defaultRotationInfluence>,
                &FieldSet<&CameraShaker::defaultRotationInfluence>)
      .Property("shakeInstanceCount", &ShakeCount)
      .Method("Shake", &Shake)
      .Method("ShakeOnce", &ShakeOnce)
      .Method("StartShake", &StartShake);
}

}  // namespace engine::lua
