#pragma once
// Script side of the social log-in: "SocialNetworkConnector" (static; answers come through a
// script function given as the callback), "AppleSigninHelper" and the record "AppleSigninResult".
#include "platform/lua/lua_class.h"

void RegisterAppleSigninHelper(engine::lua::ClassRegistry& registry);
void RegisterAppleSigninResult(engine::lua::ClassRegistry& registry);
void RegisterSocialNetworkConnector(engine::lua::ClassRegistry& registry);
