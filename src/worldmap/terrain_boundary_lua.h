#pragma once
// Script side of the border walls. TerrainBoundary: Initiate(), InitiateByBytes(polygons), the
// properties outFilter, inFilter, Color and Visible. MiniMap_Boundary: InitiateByBytes(polygons),
// Awake() (the set-up, again after a new filter), the properties filter and Visible. Polygons are
// a table of byte strings (Lua strings or TorvikHot.StringBytes).
#include "platform/lua/lua_class.h"

void RegisterTerrainBoundary(engine::lua::ClassRegistry& registry);
void RegisterMiniMapBoundary(engine::lua::ClassRegistry& registry);
