#pragma once
// Script side of NetworkProcessor: SetServerURL(ipv4, ipv6, preferV6), Send(bytes) with a
// string or a TorvikHot.StringBytes, Clear(), ReConnect(); called with ':' on the component.
#include "platform/lua/lua_class.h"

void RegisterNetworkProcessor(engine::lua::ClassRegistry& registry);
