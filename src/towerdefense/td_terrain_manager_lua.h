#pragma once
// Script registration of the level builder (TDTerrainManager).
#include "platform/lua/lua_class.h"

void RegisterTDTerrainManager(engine::lua::ClassRegistry& registry);
