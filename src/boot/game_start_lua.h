#pragma once
// Script side of the sign-on component, class "GameStart": the static CaptureError(function) and
// ChangeAccount(authKey, uid), the constants MainGOName and GATrackerName, and, called with ':' on
// the component, RestartGame(), SSOMergeQueryUser(userId, channel, channelUID, verificationCode,
// function) and SSOMergeQuerySMS(userId, cellId, function). A callback may be nil; a script
// function is only ever called on the main thread.
#include "platform/lua/lua_class.h"

void RegisterGameStart(engine::lua::ClassRegistry& registry);
