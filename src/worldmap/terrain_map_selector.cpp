// The scripts' map switches of the utility class "Lua" land here: the core framework sits below
// the world map, so the world map hands it the selector when the program starts.
#include "core/lua_utility.h"
#include "worldmap/terrain_map_data.h"

namespace {

const bool installed = [] {
  Lua::SetMapSelector([](Lua::BigMap map, std::int32_t size) {
    switch (map) {
      case Lua::BigMap::Default: TerrainMapData::SetCurrent_Default(); return;
      case Lua::BigMap::Wild: TerrainMapData::SetCurrent_Wild(size); return;
      case Lua::BigMap::Expe: TerrainMapData::SetCurrent_Expe(size); return;
    }
  });
  return true;
}();

}  // namespace
