#pragma once
// Script side of "DeeplinkHandler": Count, GetUrl(index) and LatestUrl (nil when there is none).
#include "platform/lua/lua_class.h"

void RegisterDeeplinkHandler(engine::lua::ClassRegistry& registry);
