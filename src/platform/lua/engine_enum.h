#pragma once
// Enumerations for scripts: a class table of named integers ("engine.Space.World" is 0), with the
// numbers the engine gives them, so that values read back from native members compare equal.
#include <initializer_list>

#include "platform/lua/lua_class.h"

namespace engine::lua {

struct EnumValue {
  const char* name;
  int value;
};

void RegisterEnum(ClassRegistry& r, const char* fullName, std::initializer_list<EnumValue> values);

}  // namespace engine::lua
