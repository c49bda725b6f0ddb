#pragma once
// Enumerations for scripts: a class table of named integer constants under a full dotted name,
// which may sit inside a class table ("UIWidget.Pivot.Center"). Scripts read the values as plain
// numbers, the same numbers the native enum holds, so a value read from a property compares equal
// to the constant.
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/lua/lua_class.h"

namespace engine::lua {

using EnumValues = std::initializer_list<std::pair<const char*, int>>;

// Registers the enumeration (an error is logged, as for classes, when the name is taken).
void RegisterEnum(ClassRegistry& r, const std::string& fullName, EnumValues values);

// An enum-typed property read and written as its integer.
template <class E>
int PushEnum(CallContext& c, E value) {
  return c.Push(static_cast<int>(value));
}
template <class E>
E EnumArg(CallContext& c, int index) {
  return static_cast<E>(c.Integer(index));
}

}  // namespace engine::lua
