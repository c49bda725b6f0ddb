#pragma once
// The extension libraries a bound state opens besides Lua's own, right after them and before the
// class lists: value types that every class's arguments may use. The layer above installs them
// (the game's byte-string carrier and its unpackers live there); until then there are none.
#include <vector>

#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_class.h"

namespace engine::lua {

void SetExtensionLibraries(BindListProvider provider);
std::vector<RegisterFunction> ExtensionLibraries();

}  // namespace engine::lua
