#pragma once
// Script registration of the world map's depth effects (terrain_screen_effects.h).
#include "platform/lua/lua_class.h"

void RegisterTerrainScreen_Fog(engine::lua::ClassRegistry& registry);
void RegisterTerrainScreen_Scanner(engine::lua::ClassRegistry& registry);
void RegisterSubMapResource_Effect(engine::lua::ClassRegistry& registry);
