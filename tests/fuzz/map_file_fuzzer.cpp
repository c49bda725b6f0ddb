// The world-map file reader. Any bytes either give no map or a map whose grid matches its sizes;
// such a map writes back to a stream that reads to the same grid.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "worldmap/terrain_map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto map = TerrainMapData::Decode(bytes);
  if (!map) return 0;
  if (map->row() > TerrainMapData::kMaxSide || map->col() > TerrainMapData::kMaxSide) std::abort();
  if (map->blocks().size() != static_cast<std::size_t>(map->row()) * static_cast<std::size_t>(map->col()))
    std::abort();
  auto again = TerrainMapData::Decode(map->Encode());
  if (!again || again->blocks() != map->blocks() || again->row() != map->row()) std::abort();
  return 0;
}
