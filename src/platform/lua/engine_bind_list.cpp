/*
 * Pairs each script-visible engine name with the function that registers it, as one constant table
 * that is read in row order. Nothing is registered here: a caller walks the rows and hands its
 * ClassRegistry to each function. The order carries meaning, because a registration may name a
 * base class that an earlier row has to have set up. For example, Animation is registered with
 * Behaviour as its base; Behaviour stands in row 7 and Animation in row 43. A new class therefore
 * goes below its base, whichever topic group it belongs to.
 */
#include "platform/lua/engine_bind_list.h"

#include "platform/lua/engine_classes.h"

namespace engine::lua {

// The name in a row is not passed to its function, which receives only the registry. The
// registration code spells the script name again, as RegisterEngineAnimation does with
// "engine.Animation", so a rename has to be made in both places. Nor can one be derived from the
// other by a fixed pattern: "engine.ParticleSystem.MainModule" belongs to
// RegisterEngineParticleMainModule, without the "System" and the inner dot.
const std::array<EngineBindEntry, kEngineBindCount>& EngineBindTable() {
  // The array size is fixed by kEngineBindCount, now 86 for 86 rows, so adding or removing a row
  // means changing that constant too. One row too many does not compile. One too few does compile,
  // and leaves a last row with a null name and no function, which a caller walking the table would
  // reach. The doubled braces are needed because std::array wraps a built-in array and the rows
  // are braced lists themselves.
  static const std::array<EngineBindEntry, kEngineBindCount> table{{
      // Application, system and device information.
      {"engine.Application", &RegisterEngineApplication},
      {"engine.SystemInfo", &RegisterEngineSystemInfo},
      {"engine.Debug", &RegisterEngineDebug},
      // Objects, components, behaviours and transforms.
      {"engine.Object", &RegisterEngineObject},
      {"engine.GameObject", &RegisterEngineGameObject},
      {"engine.Component", &RegisterEngineComponent},
      {"engine.Behaviour", &RegisterEngineBehaviour},
      {"engine.MonoBehaviour", &RegisterEngineMonoBehaviour},
      {"engine.Transform", &RegisterEngineTransform},
      // Cameras, displays, screens, render and quality settings.
      {"engine.Camera", &RegisterEngineCamera},
      {"engine.Display", &RegisterEngineDisplay},
      {"engine.Screen", &RegisterEngineScreen},
      {"engine.RenderSettings", &RegisterEngineRenderSettings},
      {"engine.QualitySettings", &RegisterEngineQualitySettings},
      // Meshes, renderers, materials, shaders, textures, fonts and 3D text.
      {"engine.Mesh", &RegisterEngineMesh},
      {"engine.MeshFilter", &RegisterEngineMeshFilter},
      {"engine.Renderer", &RegisterEngineRenderer},
      {"engine.MeshRenderer", &RegisterEngineMeshRenderer},
      {"engine.SkinnedMeshRenderer", &RegisterEngineSkinnedMeshRenderer},
      {"engine.ParticleSystemRenderer", &RegisterEngineParticleSystemRenderer},
      {"engine.TrailRenderer", &RegisterEngineTrailRenderer},
      {"engine.LineRenderer", &RegisterEngineLineRenderer},
      {"engine.Material", &RegisterEngineMaterial},
      {"engine.MaterialPropertyBlock", &RegisterEngineMaterialPropertyBlock},
      {"engine.Shader", &RegisterEngineShader},
      {"engine.Texture", &RegisterEngineTexture},
      {"engine.Texture2D", &RegisterEngineTexture2D},
      {"engine.RenderTexture", &RegisterEngineRenderTexture},
      {"engine.Font", &RegisterEngineFont},
      {"engine.TextMesh", &RegisterEngineTextMesh},
      // Particle systems, their modules, curves, gradients and modes.
      {"engine.ParticleSystem", &RegisterEngineParticleSystem},
      {"engine.ParticleSystem.MainModule", &RegisterEngineParticleMainModule},
      {"engine.ParticleSystem.EmissionModule", &RegisterEngineParticleEmissionModule},
      {"engine.ParticleSystem.MinMaxCurve", &RegisterEngineParticleMinMaxCurve},
      {"engine.ParticleSystem.MinMaxGradient", &RegisterEngineParticleMinMaxGradient},
      {"engine.ParticleSystemCurveMode", &RegisterEngineParticleSystemCurveMode},
      {"engine.ParticleSystemGradientMode", &RegisterEngineParticleSystemGradientMode},
      // Colliders and ray casts.
      {"engine.Collider", &RegisterEngineCollider},
      {"engine.BoxCollider", &RegisterEngineBoxCollider},
      {"engine.RaycastHit", &RegisterEngineRaycastHit},
      {"engine.Physics", &RegisterEnginePhysics},
      // Animators, legacy animations, clips and states with their play and queue modes.
      {"engine.Animator", &RegisterEngineAnimator},
      {"engine.Animation", &RegisterEngineAnimation},
      {"engine.AnimationClip", &RegisterEngineAnimationClip},
      {"engine.AnimationState", &RegisterEngineAnimationState},
      {"engine.PlayMode", &RegisterEnginePlayMode},
      {"engine.QueueMode", &RegisterEngineQueueMode},
      // Audio, lights, navigation, timelines.
      {"engine.AudioSource", &RegisterEngineAudioSource},
      {"engine.Light", &RegisterEngineLight},
      {"engine.NavMeshAgent", &RegisterEngineNavMeshAgent},
      {"engine.PlayableDirector", &RegisterEnginePlayableDirector},
      // Input and key codes.
      {"engine.Input", &RegisterEngineInput},
      {"engine.KeyCode", &RegisterEngineKeyCode},
      {"engine.TouchPhase", &RegisterEngineTouchPhase},
      // The preference store, random numbers, built-in resources and asset bundles, time.
      {"engine.PlayerPrefs", &RegisterEnginePlayerPrefs},
      {"engine.Random", &RegisterEngineRandom},
      {"engine.Resources", &RegisterEngineResources},
      {"engine.AssetBundle", &RegisterEngineAssetBundle},
      {"engine.Time", &RegisterEngineTime},
      // Frame-task waits: seconds, the physics step, the end of the frame.
      {"engine.WaitForSeconds", &RegisterEngineWaitForSeconds},
      {"engine.WaitForFixedUpdate", &RegisterEngineWaitForFixedUpdate},
      {"engine.WaitForEndOfFrame", &RegisterEngineWaitForEndOfFrame},
      // Vectors, quaternions, colours, rectangles, planes, rays and math functions.
      {"engine.Vector2", &RegisterEngineVector2},
      {"engine.Vector3", &RegisterEngineVector3},
      {"engine.Vector4", &RegisterEngineVector4},
      {"engine.Quaternion", &RegisterEngineQuaternion},
      {"engine.Color", &RegisterEngineColor},
      {"engine.Rect", &RegisterEngineRect},
      {"engine.Plane", &RegisterEnginePlane},
      {"engine.Ray", &RegisterEngineRay},
      {"engine.Mathf", &RegisterEngineMathf},
      {"engine.StaticBatchingUtility", &RegisterEngineStaticBatchingUtility},
      // Enumerations.
      {"engine.WrapMode", &RegisterEngineWrapMode},
      {"engine.TextAnchor", &RegisterEngineTextAnchor},
      {"engine.RenderMode", &RegisterEngineRenderMode},
      {"engine.ScaleMode", &RegisterEngineScaleMode},
      {"engine.Space", &RegisterEngineSpace},
      {"engine.RuntimePlatform", &RegisterEngineRuntimePlatform},
      {"engine.SystemLanguage", &RegisterEngineSystemLanguage},
      {"engine.DeviceType", &RegisterEngineDeviceType},
      {"engine.ThreadPriority", &RegisterEngineThreadPriority},
      {"engine.Resolution", &RegisterEngineResolution},
      {"engine.ScreenOrientation", &RegisterEngineScreenOrientation},
      {"engine.FilterMode", &RegisterEngineFilterMode},
      {"engine.TextureWrapMode", &RegisterEngineTextureWrapMode},
      {"engine.TextureFormat", &RegisterEngineTextureFormat},
  }};
  // The table is a function-local static, so the reference and the names in it stay valid after
  // the call and may be kept without copying.
  return table;
}

}  // namespace engine::lua
