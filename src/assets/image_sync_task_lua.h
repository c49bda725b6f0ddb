#pragma once
#include "platform/lua/lua_class.h"

// "ImageSyncTask": DownloadImage(uid, icon, path) and UploadImage(uid, path), static.
void RegisterImageSyncTask(engine::lua::ClassRegistry& registry);
