#pragma once
// One ground theme of the world map (cell bits 3-4): the material of its flat quads and patches, the
// material of its cliff-edge and slope meshes, and the mesh variants, which all themes share. The
// variants are live, inactive template objects held by the terrain resources; a tile copies one.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/game_object.h"

// Cliff-edge variants by corner code 1-14; the index is the tile's side index (0 and 1 the two base
// variants, 2-11 the side types of the straight codes 3, 5, 10 and 12). Missing children are empty.
using HighLowPrefabMap = std::map<std::uint32_t, std::vector<engine::Ref<engine::GameObject>>>;
// Slope meshes by code (a code and ten times it are the two variants of one slope).
using SlopePrefabMap = std::map<std::uint32_t, engine::Ref<engine::GameObject>>;

struct TerrainTheme {
  std::string name;  // "theme_1" ... "theme_3"
  std::shared_ptr<engine::Material> fullGridMat;
  std::shared_ptr<engine::Material> highLowMat;
  std::shared_ptr<const HighLowPrefabMap> highLowPrefabMap;
  std::shared_ptr<const SlopePrefabMap> slopePrefabMap;
};
