#pragma once
// Registration functions of the engine classes offered to scripts, in the engine list's order.
// Scripts name them "engine.Object", "engine.GameObject", "engine.Component", "engine.Transform",
// "engine.Behaviour", "engine.MonoBehaviour", the value types "engine.Vector2", "engine.Vector3",
// "engine.Color", the statics "engine.Time" and "engine.Debug", and "engine.Texture2D" and
// "engine.BoxCollider", and "engine.AudioSource".
#include "platform/core/math.h"
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterEngineValueTypes(ClassRegistry& r);
void RegisterEngineObjects(ClassRegistry& r);
void RegisterEngineTime(ClassRegistry& r);
void RegisterEngineDebug(ClassRegistry& r);
void RegisterEngineRenderData(ClassRegistry& r);
void RegisterEngineAudio(ClassRegistry& r);
// "engine.Physics", "engine.Animator", "engine.PlayableDirector" and "engine.Random".
void RegisterEngineMotion(ClassRegistry& r);

// Vector arguments and results of the engine classes' members: an "engine.Vector3" value, or a
// script error naming the argument.
engine::Vector3 VectorArg(CallContext& c, int index);
int PushVector(CallContext& c, engine::Vector3 v);

}  // namespace engine::lua
