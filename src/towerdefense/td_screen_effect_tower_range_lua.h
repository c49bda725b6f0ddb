#pragma once
// Script registration of TDScreenEffect_TowerRange (td_screen_effect_tower_range.h).
#include "platform/lua/lua_class.h"

void RegisterTDScreenEffect_TowerRange(engine::lua::ClassRegistry& registry);
