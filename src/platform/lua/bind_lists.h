#pragma once
// The three ordered lists of class registrations run when the main state is bound: the engine's
// classes, the UI toolkit's, then the game's export list (installed by the game's code).
#include <functional>
#include <vector>

#include "platform/lua/lua_class.h"

namespace engine::lua {

std::vector<RegisterFunction> EngineBindList();
std::vector<RegisterFunction> UiBindList();

using BindListProvider = std::function<std::vector<RegisterFunction>()>;
void SetExportBindList(BindListProvider provider);
std::vector<RegisterFunction> ExportBindList();

}  // namespace engine::lua
