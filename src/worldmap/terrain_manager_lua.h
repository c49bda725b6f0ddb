#pragma once
// Script side of "TerrainManager": the map starts and switches (InitMap, InitMap_Wild,
// InitMap_ExpeNew, ShowMap_*), ToBigMap, GetCacheManager, AddFadeOutDecos(table of cell
// indexes), Clear, the cell queries, and the properties terrain, terrain_wild, terrain_expeNew,
// autoGridRoot and decoRoot.
#include "platform/lua/lua_class.h"

void RegisterTerrainManager(engine::lua::ClassRegistry& registry);
