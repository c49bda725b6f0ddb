#pragma once
// Script side of the range dissolve: BattleDissolveController with Initiate(maxDistance),
// SetProcess(process) and the fields rangeGo (a GameObject), lines (a table of GameObjects, read
// as a copy and written whole) and dissolveMat (a Material), readable and writable.
#include "platform/lua/lua_class.h"

void RegisterBattleDissolveController(engine::lua::ClassRegistry& registry);
