#pragma once
// Script side of the tint: ColorSetter with the property color (read / write, a Color).
#include "platform/lua/lua_class.h"

void RegisterColorSetter(engine::lua::ClassRegistry& registry);
