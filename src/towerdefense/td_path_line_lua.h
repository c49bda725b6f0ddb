#pragma once
// Script registration of the level path lines (TDPathLine).
#include "platform/lua/lua_class.h"

void RegisterTDPathLine(engine::lua::ClassRegistry& registry);
