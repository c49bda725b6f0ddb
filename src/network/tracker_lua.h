#pragma once
// Script side of the analytics facade, class "Tracker": every operation as a static function.
// The event calls reach the attribution and analytics SDKs; the entry points of services this
// platform lacks do nothing, and IOSOver14 reads false. A pair list may be nil (no pairs); the map
// of PostAppsFlyerData3 is a table of text keys and text (or number) values.
#include "platform/lua/lua_class.h"

void RegisterTracker(engine::lua::ClassRegistry& registry);
