#pragma once
// Script side of "RemoteConfigHelper": Init, Inited and the four typed look-ups, all static.
#include "platform/lua/lua_class.h"

void RegisterRemoteConfigHelper(engine::lua::ClassRegistry& registry);
