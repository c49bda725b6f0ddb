#pragma once
// Script side of the utility class's cameras, lights and renderers, joined to the static class
// "Lua": MixCameraBetween, SetCameraByCamera, MixLightBetween, SetCameraByVirtualCam,
// UpdateCameraByMixState, UpdateStateFromCamera, UpdateStateFromSelf, SetSimpleLineRenderer,
// SetLineRendererWidth, SetLineRendererXYZ, SetParticleColor, SetPropBlockFloat,
// SetPropBlockColor and ActiveMeshDissolve.
#include "platform/lua/lua_class.h"

void AddLuaRenderFunctions(engine::lua::ClassBuilder<void>& lua);
