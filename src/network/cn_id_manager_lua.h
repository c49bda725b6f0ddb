#pragma once
// Script side of "CNIDManager": Init, CanPurchase, UpdateCNIDAge, ClearCounterIfAdult and
// CounterNotDestroyed, all static.
#include "platform/lua/lua_class.h"

void RegisterCNIDManager(engine::lua::ClassRegistry& registry);
