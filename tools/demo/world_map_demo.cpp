// The demo scene "WorldMapDemo": the sample world map from its bundle (or, on a second run, from
// the cache the first run wrote), its cells and ground heights, and an alliance territory query.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/lua_manager.h"
#include "demo/demo_scenes.h"
#include "platform/core/format.h"
#include "platform/lua/lua_state.h"
#include "worldmap/alliance_map.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

namespace demo {

namespace {

char CellChar(std::uint32_t word) {
  if (TerrainMapData::HasDecorate(word))
    return TerrainMapData::GetDecorateState(word) == DecorateState::eRoot ? 'T' : 'o';
  switch (TerrainMapData::GetTerrainType(word)) {
    case TerrainType::eHigh: return '^';
    case TerrainType::eSlope: return 's';
    case TerrainType::eLow: return TerrainMapData::GetLowType(word) == LowLandType::eWater ? '~' : '_';
    case TerrainType::eGround: break;
  }
  switch (TerrainMapData::GetBlockType(word)) {
    case BlockType::eBlock: return '#';
    case BlockType::eRoad: return '=';
    default:
      return TerrainMapData::GetTheme(word) == static_cast<std::uint32_t>(ThemeType::eDirt) ? ',' : '.';
  }
}

// The scripts' own way in: "Lua.SetBigMap_Default()" in the running script state.
bool SelectMapFromScript(const SceneStage& stage) {
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  if (state == nullptr) {
    stage.Print("WorldMapDemo: no script state");
    return false;
  }
  return state->DoString("Lua.SetBigMap_Default()", "WorldMapDemo").has_value();
}

}  // namespace

bool RunWorldMapDemo(const SceneStage& stage) {
  std::error_code ignored;
  const bool cached = std::filesystem::exists(TerrainMapData::CachePath("map"), ignored);
  if (!SelectMapFromScript(stage) || !TerrainMapData::Data()) {
    stage.Print("WorldMapDemo: the sample map did not load");
    return false;
  }
  const TerrainMapData& map = *TerrainMapData::Data();
  stage.Print(engine::Format("WorldMapDemo: map {0} x {1} cells {2}", map.col(), map.row(),
                             cached ? "from cache" : "from bundle, cache written"));
  for (std::int32_t z = 0; z < map.row(); ++z) {
    std::string line;
    for (std::int32_t x = 0; x < map.col(); ++x) line += CellChar(map(x, z));
    stage.Print("  " + line);
  }
  struct Point {
    float x, z;
  } points[] = {{1.5f, 1.5f},  {13.5f, 1.5f}, {13.5f, 3.1f}, {13.5f, 3.5f},
                {13.5f, 3.9f}, {20.5f, 5.5f}, {19.5f, 2.5f}};
  for (const Point& p : points)
    stage.Print(
        engine::Format("WorldMapDemo: height at ({0}, {1}) = {2}", p.x, p.z, TerrainUtils::CalY(p.x, p.z)));
  std::uint32_t ox = 0, oz = 0;
  TerrainMapData::GetDecorateOffsetXZ(3, 5, ox, oz);
  std::int32_t rx = 0, rz = 0;
  TerrainMapData::GetDecorateRootXZ(3, 5, rx, rz);
  stage.Print(engine::Format("WorldMapDemo: decoration id {0} at (2, 5) covers (3, 5), root ({1}, {2})",
                             TerrainMapData::GetDecorateID(2, 5), rx, rz));

  // Two touching pieces of one alliance's territory, queried across the seam and at the edge.
  AllianceMap alliance(8, 8);
  std::vector<std::int32_t> pieces = {6, 2, 4, 4, 2, 2, 4, 4};
  alliance.Build(pieces);
  for (const Point& p :
       {Point{2.5f, 2.5f}, Point{5.9f, 3.5f}, Point{6.1f, 3.5f}, Point{4.5f, 4.5f}, Point{10.5f, 3.5f}})
    stage.Print(engine::Format("WorldMapDemo: alliance at ({0}, {1}): in = {2}, alpha = {3}", p.x, p.z,
                               alliance.IsInAlliance(p.x, p.z, 1) ? "yes" : "no",
                               alliance.GetInAlliance(p.x, p.z, 1)));
  stage.Step();
  return true;
}

}  // namespace demo
