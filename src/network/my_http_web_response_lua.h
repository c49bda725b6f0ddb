#pragma once
// Script side of the scripts' blocking GET, class "MyHttpWebResponse": made with its address
// (MyHttpWebResponse(url) or MyHttpWebResponse.New(url)), started with ':Start()', then polled from
// a script coroutine while `keepWaiting` is true; `Success` and `Result` read false and "" until
// the request has finished, so a script never reads them while the worker writes them. `Request`
// is the "Lang.WebRequest" to adjust before ':Start()' (nil for an address that is not http).
#include "platform/lua/lua_class.h"

void RegisterMyHttpWebResponse(engine::lua::ClassRegistry& registry);
