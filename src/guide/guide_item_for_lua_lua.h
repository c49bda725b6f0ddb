#pragma once
// Script side of the script step, "Guide.GuideItemForLua": the constructor (with a module path),
// and with ':' IsKeyNode(), FindTarget(fn), DoGuide(), AddGuideUI(obj, arrow), Parse(jsonText),
// Description(), and the field lua. FindTarget and DoGuide run the step's frame task on the guide
// root (a failing one resets the guide, as every step's does) and return nothing.
#include "platform/lua/lua_class.h"

namespace Guide {

void RegisterGuideItemForLua(engine::lua::ClassRegistry& registry);

}  // namespace Guide
