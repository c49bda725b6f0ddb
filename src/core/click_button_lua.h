#pragma once
// Script side of ClickButton (OnClick, the fields luaBehaviour and luaFunction) and of
// CloseButton, registered with ClickButton as its base.
#include "platform/lua/lua_class.h"

void RegisterClickButton(engine::lua::ClassRegistry& registry);
void RegisterCloseButton(engine::lua::ClassRegistry& registry);
