#pragma once
// Script side of CustomVideoPlayer: Play(name, loop) -> bool, Stop(); the read-only IsPrepared,
// IsPlaying, CurrentSource, VideoStarted, TotalFrame, CurrentFrame and the read-write Loop; called
// with ':' (methods) or '.' (properties) on the component.
#include "platform/lua/lua_class.h"

void RegisterCustomVideoPlayer(engine::lua::ClassRegistry& registry);
