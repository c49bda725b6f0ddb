#pragma once
// Script registration of the wave tables (TDSpawnDatas, TDLevelSpawnData, TDSpawnData).
#include "platform/lua/lua_class.h"

void RegisterTDSpawnDatas(engine::lua::ClassRegistry& registry);
void RegisterTDLevelSpawnData(engine::lua::ClassRegistry& registry);
void RegisterTDSpawnData(engine::lua::ClassRegistry& registry);
