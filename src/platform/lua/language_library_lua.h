#pragma once
// Script side of three classes of the language library that scripts use directly:
// - "Lang.IntList": a growable list of 32-bit integers with 0-based positions (Add, Insert,
//   RemoveAt, Remove, Contains, IndexOf, Get, Set, Clear, ToTable, Count), made empty or from a
//   table of numbers. Native code takes one as std::vector<std::int32_t>.
// - "Lang.String": static text helpers (Empty, IsNullOrEmpty, IsNullOrWhiteSpace, Format with
//   "{0}" placeholders, Join, Concat).
// - "Lang.WebRequest": an HTTP request before it is sent (Create, RequestUri, Timeout and
//   ReadWriteTimeout in milliseconds, 0 for none); native code takes it as
//   engine::HttpRequestOptions.
#include <cstdint>
#include <vector>

#include "platform/lua/lua_class.h"

namespace engine::lua {

using IntList = std::vector<std::int32_t>;

void RegisterIntList(ClassRegistry& r);
void RegisterLangString(ClassRegistry& r);
void RegisterWebRequest(ClassRegistry& r);

}  // namespace engine::lua
