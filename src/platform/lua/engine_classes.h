#pragma once
// Registration functions of the engine classes offered to scripts, in the engine list's order.
// Scripts name them "engine.Object", "engine.GameObject", "engine.Component", "engine.Transform",
// "engine.Behaviour", "engine.MonoBehaviour", the value types "engine.Vector2", "engine.Vector3",
// "engine.Color", "engine.Rect", the statics "engine.Time" and "engine.Debug", the rendering data
// ("engine.Texture", "engine.Texture2D", "engine.RenderTexture", "engine.Shader", "engine.Material",
// "engine.MaterialPropertyBlock", "engine.Mesh", "engine.MeshFilter", "engine.Renderer",
// "engine.MeshRenderer", "engine.SkinnedMeshRenderer", "engine.LineRenderer",
// "engine.TrailRenderer", "engine.ParticleSystem"), "engine.BoxCollider", and "engine.Camera",
// "engine.Light", the static "engine.Screen", and "engine.AudioSource".
#include "platform/core/math.h"
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterEngineValueTypes(ClassRegistry& r);
// "engine.Rect", the rectangle value type.
void RegisterEngineRect(ClassRegistry& r);
void RegisterEngineObjects(ClassRegistry& r);
void RegisterEngineTime(ClassRegistry& r);
void RegisterEngineDebug(ClassRegistry& r);
void RegisterEngineRenderData(ClassRegistry& r);
void RegisterEngineCameras(ClassRegistry& r);
void RegisterEngineAudio(ClassRegistry& r);
// "engine.Physics", "engine.Animator", "engine.PlayableDirector" and "engine.Random".
void RegisterEngineMotion(ClassRegistry& r);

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
// A point argument: an "engine.Vector2" value (a Vector3 gives its x and y).
engine::Vector2 PointArg(CallContext& c, int index);

}  // namespace engine::lua
