#pragma once
// The record of one decoration kind (a tree, a rock, a ruin): its object template, the id that map
// cells store, its theme and type, and its footprint in cells, read from the template's name:
//
//   rock_23   -> 2 x 3     (up to 1,000: tens and units)
//   ruin_1212 -> 12 x 12   (above 1,000: hundreds and the rest)
//   tree      -> 1 x 1     (no number after the last "_")
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "worldmap/terrain_map_data.h"

class TerrainDecoInfo {
 public:
  // The name is the template's; with no template it is empty and the footprint 1 x 1.
  TerrainDecoInfo(std::shared_ptr<engine::JsonAsset> prefab, ThemeType theme, DecorateType decoType,
                  std::uint32_t id);

  // The footprint a template name gives, as {xSize, zSize}.
  static std::pair<std::int32_t, std::int32_t> Footprint(std::string_view name);

  std::int32_t xSize = 1;
  std::int32_t zSize = 1;
  std::shared_ptr<engine::JsonAsset> prefab;
  std::string name;
  std::uint32_t id = 0;
  ThemeType theme = ThemeType::eDirt;
  DecorateType decoType = DecorateType::eBlock;
};
