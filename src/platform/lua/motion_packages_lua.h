#pragma once
// Script side of two motion packages: the spring bones ("SpringBones.SpringBone" with its forces,
// tip and colliders, "SpringBones.SpringCollider" with its radius, "SpringBones.SpringManager"
// with dynamicRatio, FindSpringBones and StepBones) and the camera shake
// ("CameraShake.ShakeInstance", made with magnitude, roughness and fade times, and
// "CameraShake.CameraShaker" with Shake, ShakeOnce, StartShake and the rest offsets).
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterSpringBone(ClassRegistry& r);
void RegisterSpringCollider(ClassRegistry& r);
void RegisterSpringManager(ClassRegistry& r);
void RegisterShakeInstance(ClassRegistry& r);
void RegisterCameraShaker(ClassRegistry& r);

}  // namespace engine::lua
