#pragma once
// Script side of the terrain view "MyTerrain": Initiate, MoveTo, SetScale, the build-grid
// switches, OnGridXZUpdate, IsRectVisible, CalY, IsGridXZCanBuild, UpdateGroundFix, the three
// trapezoid tests (fix optional), the window and edge-band readers, and the groundMesh, gridMesh
// and mapCamera properties.
#include "platform/lua/lua_class.h"

void RegisterMyTerrain(engine::lua::ClassRegistry& registry);
