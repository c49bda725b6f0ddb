#pragma once
// List arguments of script-facing members: a script array (1 ... n) of strings or of integers,
// read into a native vector. A value of another kind is the script's error.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lua/lua_class.h"

namespace TorvikHot {

std::vector<std::string> StringListArg(engine::lua::CallContext& c, int index);
// Each entry a number that is a 32-bit integer.
std::vector<std::int32_t> Int32ListArg(engine::lua::CallContext& c, int index);

}  // namespace TorvikHot
