#pragma once
// Script side of TorvikHot.DateTimeUtility, the scripts' clock: every operation as a static
// function (ConvertToLocalTime, PassedTime, ConvertToUTCTime, GetTimeStamp, NowTicks, UtcNowTicks,
// NowMS, UtcNowMS) and the constant TICKS_PER_MS. 64-bit values reach scripts as numbers.
#include "platform/lua/lua_class.h"

namespace TorvikHot {

void RegisterDateTimeUtility(engine::lua::ClassRegistry& registry);

}  // namespace TorvikHot
