#pragma once
// Registration functions of the UI-toolkit classes offered to scripts, in the toolkit list's
// order: "UIWidget", "UISprite", "UILabel".
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterUiWidgets(ClassRegistry& r);

}  // namespace engine::lua
