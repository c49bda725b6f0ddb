#pragma once
// Script side of ColliderTriggerEnter: the class itself, with no members of its own.
#include "platform/lua/lua_class.h"

void RegisterColliderTriggerEnter(engine::lua::ClassRegistry& registry);
