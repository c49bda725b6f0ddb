#pragma once
// The screen-effect part of the built-in scene "PresentationDemo": fog and scanner values on a
// camera's depth effects, a blurred dialog backdrop's spreads, and the render images the frames
// take and give back.
#include "platform/tasks/task.h"

namespace demo {

engine::Task ShowScreenEffects();

}  // namespace demo
