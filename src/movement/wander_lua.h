#pragma once
// Script side of the wandering crowds: WanderAgent (Init(area, spriteObject, index, moveSpeed,
// turningSpeed, spriteScale), TargetReached), WanderArea (GID, MaxBorn) and WanderAreaCollection
// (Count, Get(index), and FromAsset(asset): the collection a data asset the script loaded holds).
#include "platform/lua/lua_class.h"

void RegisterWanderAgent(engine::lua::ClassRegistry& registry);
void RegisterWanderArea(engine::lua::ClassRegistry& registry);
void RegisterWanderAreaCollection(engine::lua::ClassRegistry& registry);
