#pragma once
#include "platform/lua/lua_class.h"

// "ZombieResDownLoad", a behaviour: UpdateAudioChange(), CheckDownloadState() and
// DownLoadInSettingPanel() on an instance.
void RegisterZombieResDownLoad(engine::lua::ClassRegistry& registry);
