#pragma once
// Script side of MarchSimulator.PathDrawer: SetDLineStart(x, y, z), DestroySelf(), and the
// properties Active, Color, Speed (read and write) and IsVisible (read).
#include "platform/lua/lua_class.h"

void RegisterPathDrawer(engine::lua::ClassRegistry& registry);
