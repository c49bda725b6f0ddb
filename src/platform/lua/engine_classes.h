#pragma once
// Registration functions of the engine classes and enumerations offered to scripts, each under its
// full name "engine.X" (the engine list in engine_bind_list.cpp pairs every function with its name).
#include "platform/core/math.h"
#include "platform/lua/lua_class.h"

namespace engine::lua {

// One registration function per class or enumeration; the engine list (engine_bind_list.h) runs
// them in its order, bases before the classes built on them.
void RegisterEngineApplication(ClassRegistry& r);
void RegisterEngineSystemInfo(ClassRegistry& r);
void RegisterEngineDebug(ClassRegistry& r);
void RegisterEngineObject(ClassRegistry& r);
void RegisterEngineGameObject(ClassRegistry& r);
void RegisterEngineComponent(ClassRegistry& r);
void RegisterEngineBehaviour(ClassRegistry& r);
void RegisterEngineMonoBehaviour(ClassRegistry& r);
void RegisterEngineTransform(ClassRegistry& r);
void RegisterEngineCamera(ClassRegistry& r);
void RegisterEngineDisplay(ClassRegistry& r);
void RegisterEngineScreen(ClassRegistry& r);
void RegisterEngineRenderSettings(ClassRegistry& r);
void RegisterEngineQualitySettings(ClassRegistry& r);
void RegisterEngineMesh(ClassRegistry& r);
void RegisterEngineMeshFilter(ClassRegistry& r);
void RegisterEngineRenderer(ClassRegistry& r);
void RegisterEngineMeshRenderer(ClassRegistry& r);
void RegisterEngineSkinnedMeshRenderer(ClassRegistry& r);
void RegisterEngineParticleSystemRenderer(ClassRegistry& r);
void RegisterEngineTrailRenderer(ClassRegistry& r);
void RegisterEngineLineRenderer(ClassRegistry& r);
void RegisterEngineMaterial(ClassRegistry& r);
void RegisterEngineMaterialPropertyBlock(ClassRegistry& r);
void RegisterEngineShader(ClassRegistry& r);
void RegisterEngineTexture(ClassRegistry& r);
void RegisterEngineTexture2D(ClassRegistry& r);
void RegisterEngineRenderTexture(ClassRegistry& r);
void RegisterEngineFont(ClassRegistry& r);
void RegisterEngineTextMesh(ClassRegistry& r);
void RegisterEngineParticleSystem(ClassRegistry& r);
void RegisterEngineParticleMainModule(ClassRegistry& r);
void RegisterEngineParticleEmissionModule(ClassRegistry& r);
void RegisterEngineParticleMinMaxCurve(ClassRegistry& r);
void RegisterEngineParticleMinMaxGradient(ClassRegistry& r);
void RegisterEngineParticleSystemCurveMode(ClassRegistry& r);
void RegisterEngineParticleSystemGradientMode(ClassRegistry& r);
void RegisterEngineCollider(ClassRegistry& r);
void RegisterEngineBoxCollider(ClassRegistry& r);
void RegisterEngineRaycastHit(ClassRegistry& r);
void RegisterEnginePhysics(ClassRegistry& r);
void RegisterEngineAnimator(ClassRegistry& r);
void RegisterEngineAnimation(ClassRegistry& r);
void RegisterEngineAnimationClip(ClassRegistry& r);
void RegisterEngineAnimationState(ClassRegistry& r);
void RegisterEnginePlayMode(ClassRegistry& r);
void RegisterEngineQueueMode(ClassRegistry& r);
void RegisterEngineAudioSource(ClassRegistry& r);
void RegisterEngineLight(ClassRegistry& r);
void RegisterEngineNavMeshAgent(ClassRegistry& r);
void RegisterEnginePlayableDirector(ClassRegistry& r);
void RegisterEngineInput(ClassRegistry& r);
void RegisterEngineKeyCode(ClassRegistry& r);
void RegisterEngineTouchPhase(ClassRegistry& r);
void RegisterEnginePlayerPrefs(ClassRegistry& r);
void RegisterEngineRandom(ClassRegistry& r);
void RegisterEngineResources(ClassRegistry& r);
void RegisterEngineAssetBundle(ClassRegistry& r);
void RegisterEngineTime(ClassRegistry& r);
void RegisterEngineWaitForSeconds(ClassRegistry& r);
void RegisterEngineWaitForFixedUpdate(ClassRegistry& r);
void RegisterEngineWaitForEndOfFrame(ClassRegistry& r);
void RegisterEngineVector2(ClassRegistry& r);
void RegisterEngineVector3(ClassRegistry& r);
void RegisterEngineVector4(ClassRegistry& r);
void RegisterEngineQuaternion(ClassRegistry& r);
void RegisterEngineColor(ClassRegistry& r);
// "engine.Rect", the rectangle value type.
void RegisterEngineRect(ClassRegistry& r);
void RegisterEnginePlane(ClassRegistry& r);
void RegisterEngineRay(ClassRegistry& r);
void RegisterEngineMathf(ClassRegistry& r);
void RegisterEngineStaticBatchingUtility(ClassRegistry& r);
void RegisterEngineWrapMode(ClassRegistry& r);
void RegisterEngineTextAnchor(ClassRegistry& r);
void RegisterEngineRenderMode(ClassRegistry& r);
void RegisterEngineScaleMode(ClassRegistry& r);
void RegisterEngineSpace(ClassRegistry& r);
void RegisterEngineRuntimePlatform(ClassRegistry& r);
void RegisterEngineSystemLanguage(ClassRegistry& r);
void RegisterEngineDeviceType(ClassRegistry& r);
void RegisterEngineThreadPriority(ClassRegistry& r);
void RegisterEngineResolution(ClassRegistry& r);
void RegisterEngineScreenOrientation(ClassRegistry& r);
void RegisterEngineFilterMode(ClassRegistry& r);
void RegisterEngineTextureWrapMode(ClassRegistry& r);
void RegisterEngineTextureFormat(ClassRegistry& r);

// Vector arguments and results of the engine classes' members: an "engine.Vector3" value, or a
// script error naming the argument.
engine::Vector3 VectorArg(CallContext& c, int index);
int PushVector(CallContext& c, engine::Vector3 v);
// Colour arguments and results: an "engine.Color" value, or a script error naming the argument.
engine::Color ColorArg(CallContext& c, int index);
int PushColor(CallContext& c, engine::Color v);
// Rectangle arguments and results: an "engine.Rect" value, or a script error naming the argument.
engine::Rect RectArg(CallContext& c, int index);
int PushRect(CallContext& c, const engine::Rect& r);
// Rotation arguments and results: an "engine.Quaternion" value (a table of x, y, z, w).
engine::Quaternion QuaternionArg(CallContext& c, int index);
int PushQuaternion(CallContext& c, engine::Quaternion q);
// Ray arguments and results: an "engine.Ray" value (a table of origin and direction).
engine::Ray RayArg(CallContext& c, int index);
int PushRay(CallContext& c, const engine::Ray& ray);
// A point argument: an "engine.Vector2" value (a Vector3 gives its x and y).
engine::Vector2 PointArg(CallContext& c, int index);

}  // namespace engine::lua
