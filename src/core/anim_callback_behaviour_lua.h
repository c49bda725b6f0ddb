#pragma once
// Script side of AnimCallbackBehaviour: its three event methods, called with ':' on the host.
#include "platform/lua/lua_class.h"

void RegisterAnimCallbackBehaviour(engine::lua::ClassRegistry& registry);
