#pragma once
// Script side of the customer-support service, class "AIhelpService": the static Instance, and on
// it (called with ':') Initialize(appkey, domain, appId), UpdateUserInfo(playerName, playerUid,
// serverId, tagString), ShowFAQs(playerName, playerUid, serverId, tagString, showContactButton,
// showConversation), SetSDKLanguage(lang), CheckUnreadMessage(), GetUnReadCount() and GetVersion().
#include "platform/lua/lua_class.h"

void RegisterAIhelpService(engine::lua::ClassRegistry& registry);
