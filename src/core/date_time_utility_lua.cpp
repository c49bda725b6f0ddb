/*
 * Exposes the clock functions to Lua as a static class. Each wrapper reads its arguments, calls
 * the C++ function of the same name and pushes the one result; the registration function at the
 * end binds the wrappers to their script names.
 */
#include "core/date_time_utility_lua.h"

#include "core/date_time_utility.h"

namespace TorvikHot {

namespace {

using engine::lua::CallContext;
using engine::lua::LuaValue;

// Arguments start at 1, since a static function is called without an object in front.
int ConvertToLocalTime(CallContext& c) { return c.Push(DateTimeUtility::ConvertToLocalTime(c.Integer(1))); }

int PassedTime(CallContext& c) { return c.Push(LuaValue(DateTimeUtility::PassedTime(c.Integer(1)))); }

int ConvertToUTCTime(CallContext& c) {
  auto part = [&c](int index) { return static_cast<int>(c.Integer(index)); };
  return c.Push(
      LuaValue(DateTimeUtility::ConvertToUTCTime(part(1), part(2), part(3), part(4), part(5), part(6))));
}

int GetTimeStamp(CallContext& c) { return c.Push(DateTimeUtility::GetTimeStamp()); }

int NowTicks(CallContext& c) { return c.Push(LuaValue(DateTimeUtility::NowTicks())); }

int UtcNowTicks(CallContext& c) { return c.Push(LuaValue(DateTimeUtility::UtcNowTicks())); }

// Ticks since year 1 number about 6.4e17, more than a double holds exactly, so the conversion
// rounds to a multiple of 128 ticks, about 0.013 ms.
int NowMS(CallContext& c) { return c.Push(DateTimeUtility::NowMS()); }

int UtcNowMS(CallContext& c) { return c.Push(DateTimeUtility::UtcNowMS()); }

int TicksPerMs(CallContext& c) { return c.Push(DateTimeUtility::TICKS_PER_MS); }

}  // namespace

void RegisterDateTimeUtility(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("TorvikHot.DateTimeUtility")
      .Method("ConvertToLocalTime", &ConvertToLocalTime)
      .Method("PassedTime", &PassedTime)
      .Method("ConvertToUTCTime", &ConvertToUTCTime)
      .Method("GetTimeStamp", &GetTimeStamp)
      .Method("NowTicks", &NowTicks)
      .Method("UtcNowTicks", &UtcNowTicks)
      .Method("NowMS", &NowMS)
      .Method("UtcNowMS", &UtcNowMS)
      .StaticProperty("TICKS_PER_MS", &TicksPerMs);
}

}  // namespace TorvikHot
