// The scripts' world-stage switches of the utility class "Lua" land here: the core framework sits
// below the world map, so the world map hands it the switcher when the program starts.
#include <stdexcept>

#include "core/lua_utility.h"
#include "worldmap/terrain_res_manager.h"

namespace {

TerrainResManager& Required() {
  TerrainResManager* res = TerrainResManager::Instance();
  if (res == nullptr) throw std::logic_error("no TerrainResManager in this scene");
  return *res;
}

const bool installed = [] {
  Lua::SetStageSwitcher({[](std::int32_t stage) { Required().SwitchWorldStage(stage); },
                         [] { Required().SwitchStageMaterial(); }});
  return true;
}();

}  // namespace
