#pragma once
// Script registration of the blur, transition and capture effects (pre_blur_once.h,
// gaussian_blur.h, transition.h, screen_shot.h, screen_snap_blur.h).
#include "platform/lua/lua_class.h"

void RegisterPreBlurOnce(engine::lua::ClassRegistry& registry);
void RegisterTransition(engine::lua::ClassRegistry& registry);
void RegisterGaussianBlur(engine::lua::ClassRegistry& registry);
void RegisterScreenShot(engine::lua::ClassRegistry& registry);
void RegisterScreenSnapBlur(engine::lua::ClassRegistry& registry);
