#pragma once
// Script registration of the level terrain (TDTerrain) and its utilities (TDTerrainUtils).
#include "platform/lua/lua_class.h"

void RegisterTDTerrain(engine::lua::ClassRegistry& registry);
void RegisterTDTerrainUtils(engine::lua::ClassRegistry& registry);
