#pragma once
// Script side of SoundManager: the static Instance; on the component (called with ':') Play(name,
// loop, volume, onceAtATime), Warm(name), Stop(name), GetSound(name) (an engine.AudioSource or
// nil), Clear(), ClearLoopsAndStopped(), PlayBkMusic(name, gap), PlayBkMusic2(name, name2, gap,
// random), StopBkMusic(), and the properties BkVolumn, SoundEnable, MusicEnable.
#include "platform/lua/lua_class.h"

void RegisterSoundManager(engine::lua::ClassRegistry& registry);
