#pragma once
// Script side of MapPathUtil: Draw(tiles, endDatas, isSelfArmy, isSpy) with tables of integers,
// returning a MarchSimulator.PathDrawer or nil, and the switch RunPathDrawersOnTask.
#include "platform/lua/lua_class.h"

void RegisterMapPathUtil(engine::lua::ClassRegistry& registry);
