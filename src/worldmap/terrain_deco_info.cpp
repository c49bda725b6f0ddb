/*
 * Fills in the record of one decoration kind and reads its footprint in cells from the number
 * after the last underscore of the prefab's name.
 */
#include "worldmap/terrain_deco_info.h"

#include <tuple>

#include "platform/core/parse_number.h"

TerrainDecoInfo::TerrainDecoInfo(std::shared_ptr<engine::JsonAsset> prefab, ThemeType theme,
                                 DecorateType decoType, std::uint32_t id)
    : prefab(std::move(prefab)), id(id), theme(theme), decoType(decoType) {
  // The parameter of the same name has been moved from, so the member must be read through this.
  if (this->prefab) name = this->prefab->name();
  std::tie(xSize, zSize) = Footprint(name);
}

// For example, rock_23 gives 2 by 3 and rock_1205 gives 12 by 5.
std::pair<std::int32_t, std::int32_t> TerrainDecoInfo::Footprint(std::string_view name) {
  const std::size_t underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return {1, 1};
  const std::optional<std::int32_t> n = engine::ParseNumber<std::int32_t>(name.substr(underscore + 1));
  if (!n) return {1, 1};
  // The tens rule covers 1,000 itself: tree_1000 is 100 x 0, as the authored maps expect.
  if (*n <= 1000) return {*n / 10, *n % 10};
  return {*n / 100, *n % 100};
}
