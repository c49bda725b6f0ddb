#pragma once
// Script side of the nav-mesh crowds: InZombieAgent, InZombieSpawnData (Spawn: the flat spawn
// list), InZombiesSimulator (StartAgent, static), Velmar_ZombieAgent and Velmar_ZombieSimlator,
// with the members their native classes mark. PosInfo and DestXZ come as number lists.
#include "platform/lua/lua_class.h"

void RegisterInZombieAgent(engine::lua::ClassRegistry& registry);
void RegisterInZombieSpawnData(engine::lua::ClassRegistry& registry);
void RegisterInZombiesSimulator(engine::lua::ClassRegistry& registry);
void RegisterVelmar_ZombieAgent(engine::lua::ClassRegistry& registry);
void RegisterVelmar_ZombieSimlator(engine::lua::ClassRegistry& registry);
