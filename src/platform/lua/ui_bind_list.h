#pragma once
// The UI toolkit's list of script classes and enumerations: one entry per registered name, in
// registration order (a base before the classes built on it).
#include <vector>

#include "platform/lua/lua_class.h"

namespace engine::lua {

struct UiBindEntry {
  const char* fullName;  // the dotted name scripts use
  RegisterFunction registration;
};

const std::vector<UiBindEntry>& UiBindTable();

}  // namespace engine::lua
