#pragma once
// Script side of the tower-defence monsters: TDCacheManager (meshFlashMat, MapChanged),
// TDMonsterMoveAgent (settings, progress, StartMove, IsInTransRange, SetActive) and
// TDMonsterSpawner (Instance, ClearData and the static spawning calls). Start positions come as a
// number list.
#include "platform/lua/lua_class.h"

void RegisterTDCacheManager(engine::lua::ClassRegistry& registry);
void RegisterTDMonsterMoveAgent(engine::lua::ClassRegistry& registry);
void RegisterTDMonsterSpawner(engine::lua::ClassRegistry& registry);
