#pragma once
// Script side of SimpleInputHandler: AttachInput(bool), called with ':' on the host.
#include "platform/lua/lua_class.h"

void RegisterSimpleInputHandler(engine::lua::ClassRegistry& registry);
