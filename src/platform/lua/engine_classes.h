#pragma once
// Registration functions of the engine classes offered to scripts, in the engine list's order.
// Scripts name them "engine.Object", "engine.GameObject", "engine.Component", "engine.Transform",
// "engine.Behaviour", "engine.MonoBehaviour", the value types "engine.Vector2", "engine.Vector3",
// "engine.Color", the statics "engine.Time" and "engine.Debug", and "engine.Texture2D" and
// "engine.BoxCollider".
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterEngineValueTypes(ClassRegistry& r);
void RegisterEngineObjects(ClassRegistry& r);
void RegisterEngineTime(ClassRegistry& r);
void RegisterEngineDebug(ClassRegistry& r);
void RegisterEngineRenderData(ClassRegistry& r);

}  // namespace engine::lua
