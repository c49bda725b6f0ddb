#pragma once
// Script side of the device services: "PlatformUtilies" (clipboard, share, image chooser and the
// fixed "not available" answers), "NotificationHelper" (IsNotificationOpen) and "OfflineNotifier"
// (the static DeviceToken and GetuiCID).
#include "platform/lua/lua_class.h"

void RegisterNotificationHelper(engine::lua::ClassRegistry& registry);
void RegisterOfflineNotifier(engine::lua::ClassRegistry& registry);
void RegisterPlatformUtilies(engine::lua::ClassRegistry& registry);
