#pragma once
// Script registration of the camera-side light and mirror effects: MirrorFlipCamera
// (mirror_flip_camera.h) and VolumetricLight, VolumetricLightRenderer (volumetric_light.h).
#include "platform/lua/lua_class.h"

void RegisterMirrorFlipCamera(engine::lua::ClassRegistry& registry);
void RegisterVolumetricLight(engine::lua::ClassRegistry& registry);
void RegisterVolumetricLightRenderer(engine::lua::ClassRegistry& registry);
