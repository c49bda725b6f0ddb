#pragma once
// Script registration of RenderAfterAllEffect (camera_components.h).
#include "platform/lua/lua_class.h"

void RegisterRenderAfterAllEffect(engine::lua::ClassRegistry& registry);
