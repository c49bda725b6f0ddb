/*
 * Assembles one cell's tile from its packed cell word. UpdateSelf decodes the word into the tile's
 * fields, then branches by terrain type into HighLowBuild or SlopeBuild, with a water step for low
 * cells. Both builders use MainPiece for the main mesh and the Add methods for patches, and leave
 * the tile's height in y, which UpdateSelf applies at the end. The pools are handed the tile
 * itself, so its decoded fields must be set before a piece is requested.
 */
#include "worldmap/terrain_auto_grid.h"

#include "core/logger.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_patch.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_tile_factory.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainAutoGrid, "TerrainAutoGrid", TerrainTileBase, )

namespace {

const char* TypeName(TerrainType t) {
  switch (t) {
    case TerrainType::eLow: return "eLow";
    case TerrainType::eGround: return "eGround";
    case TerrainType::eHigh: return "eHigh";
    case TerrainType::eSlope: return "eSlope";
  }
  return "eGround";
}

void SetMaterial(engine::GameObject* piece, const std::shared_ptr<engine::Material>& m) {
  if (auto* r = piece->GetComponent<engine::Renderer>()) r->set_sharedMaterial(m);
}

// Rotation and scale are not reset here; SlopeBuild sets its rotation after this call.
void Attach(engine::GameObject* piece, engine::Transform* parent, float y = 0) {
  piece->SetActive(true);
  piece->transform()->SetParent(parent, false);
  piece->transform()->set_localPosition({0, y, 0});
}

}  // namespace

void TerrainAutoGrid::SetManager(engine::Component* terrainManager, TerrainCacheManager* pools) {
  manager = terrainManager;
  cacheManager = pools;
}

// A component that does not implement TerrainTileFactory gives null too, so callers check the
// result.
TerrainTileFactory* TerrainAutoGrid::factory() const {
  return dynamic_cast<TerrainTileFactory*>(manager.get());
}

void TerrainAutoGrid::UpdateSelf() {
  const std::shared_ptr<TerrainMapData>& map = TerrainMapData::Data();
  if (!map) throw std::runtime_error("TerrainAutoGrid: no current map");
  const std::uint32_t w = (*map)(gridX, gridZ);
  // Cells are one unit wide and the tile stands at the centre: cell (3, 7) goes to x 3.5, z 7.5.
  const float cx = static_cast<float>(gridX) + 0.5f, cz = static_cast<float>(gridZ) + 0.5f;
  transform()->set_localPosition({cx, 0, cz});

  terrainType = TerrainMapData::GetTerrainType(w);
  autoData = TerrainMapData::GetAutoData(w);
  // Slope meshes are looked up by the full autoData, edge meshes by this remainder.
  showData = autoData % TerrainUtils::AutoMaxData;
  themeIndex = TerrainMapData::GetTheme(w);
  TerrainResManager* res = TerrainResManager::Instance();
  // With a null theme, MainPiece and the Add methods return early, but the height and the water
  // are still set up.
  theme = res && themeIndex < res->TerrainThemes.size() ? res->TerrainThemes[themeIndex] : nullptr;
  // A theme without a record (index 3) is a map fault: the tile shows none of its themed pieces.
  if (!theme)
    Logger::LogWarning("TerrainAutoGrid " + std::to_string(gridX) + "_" + std::to_string(gridZ) +
                       ": no theme " + std::to_string(themeIndex));
  gameObject()->SetActive(true);

  switch (terrainType) {
    case TerrainType::eLow:
      lowType = TerrainMapData::GetLowType(w);
      HighLowBuild();
      UpdateWaterObject();
      break;
    // Flat ground gets no pieces; y is reset because a recycled tile may still hold the height of
    // its last cell.
    case TerrainType::eGround: y = 0; break;
    case TerrainType::eHigh: HighLowBuild(); break;
    case TerrainType::eSlope:
      slopeDir = TerrainMapData::GetSlopeDir(w);
      isSlopeHigh = TerrainMapData::GetSlopeHighLow(w);
      SlopeBuild();
      break;
  }
  transform()->set_localPosition({cx, y, cz});
  gameObject()->set_name(std::to_string(gridX) + "_" + std::to_string(gridZ) + "__" + TypeName(terrainType) +
                         "_" + std::to_string(showData));
}

bool TerrainAutoGrid::MainPiece() {
  TerrainTileFactory* f = factory();
  const std::string where = std::to_string(gridX) + "_" + std::to_string(gridZ);
  if (!theme || !f || !cacheManager) return false;
  if (terrainType == TerrainType::eSlope) {
    gridObject = cacheManager->GetSlopeAutoGrid(this);
    // The theme's slope map is checked only when the pool has nothing, before the factory is asked
    // for a copy.
    if (!gridObject) {
      if (theme->slopePrefabMap->count(autoData) == 0) {
        Logger::LogWarning("TerrainAutoGrid " + where + ": no slope mesh for code " +
                           std::to_string(autoData));
        return false;
      }
      gridObject = f->CreateSlopeGrid(autoData, *theme);
    }
  } else {
    sideIndex = static_cast<std::uint32_t>(
        TerrainMapData::GetHighLowSideType(TerrainMapData::Data()->operator()(gridX, gridZ)));
    // Side type 0 leaves the choice open, so variant 0 or 1 is drawn at random. This has to be
    // settled before the pool is asked, since sideIndex is part of the pool key: side 1 with
    // showData 5 gives 1 | 80 = 81.
    if (sideIndex == 0) sideIndex = TerrainUtils::RandomBool() ? 0 : 1;
    if (showData != 0) {
      gridObject = cacheManager->GetHighLowAutoGrid(this);
      if (!gridObject) {
        auto it = theme->highLowPrefabMap->find(showData);
        if (it == theme->highLowPrefabMap->end() || sideIndex >= it->second.size() ||
            !it->second[sideIndex]) {
          Logger::LogWarning("TerrainAutoGrid " + where + ": no edge mesh for code " +
                             std::to_string(showData) + " side " + std::to_string(sideIndex));
          return false;
        }
      }
    }
    // showData 0 is a full cell without an edge; it skips the pool and the prefab check and comes
    // straight from the factory.
    if (!gridObject) gridObject = f->CreateHighLowGridMesh(showData, *theme, gridX, gridZ, sideIndex);
  }
  if (!gridObject) {
    Logger::LogWarning("TerrainAutoGrid " + where + ": no piece for code " + std::to_string(autoData));
    return false;
  }
  if (showData != 0) SetMaterial(gridObject.get(), theme->highLowMat);
  Attach(gridObject.get(), transform());
  return true;
}

void TerrainAutoGrid::AddHighPatch() {
  if (!theme || !cacheManager) return;
  highPatch = cacheManager->CreateHighlowPatch(this);
  highPatch->CreatePatch();
  highPatch->SetMaterial(theme->fullGridMat);
  highPatch->transform()->set_localPosition({0, TerrainUtils::HighLowOffset, 0});
}

void TerrainAutoGrid::AddGroundPatch() {
  if (!theme || !cacheManager) return;
  groundPatch = cacheManager->CreateGroundPatch(this);
  groundPatch->CreatePatch();
  groundPatch->transform()->set_localPosition({0, TerrainUtils::HighLowOffset, 0});
}

void TerrainAutoGrid::AddLowPatch() {
  if (!theme || !cacheManager) return;
  engine::GameObject* quad = cacheManager->CreateFulllGridMesh();
  lowPatch = quad;
  SetMaterial(quad, theme->fullGridMat);
  // The floor takes the cell's UVs, as a plateau quad does, so that the ground texture runs on in
  // world cells instead of showing whatever cell the pooled quad served last.
  if (auto* filter = quad->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
    const auto x = static_cast<float>(gridX), z = static_cast<float>(gridZ);
    // Relies on the quad's four vertices running along x first, then z. Cell (3, 7) gets UVs from
    // (3, 7) to (4, 8), so neighbouring cells meet at equal values.
    filter->sharedMesh->set_uv({{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}});
  }
  Attach(quad, transform());
}

void TerrainAutoGrid::HighLowBuild() {
  // The result is ignored on purpose of order: height and patches are set below even when the main
  // mesh is missing.
  MainPiece();
  if (terrainType == TerrainType::eHigh) {
    if (showData != 0) {
      AddHighPatch();
      y = 0;
    } else {
      y = TerrainUtils::HighLowOffset;
    }
    return;
  }
  y = -TerrainUtils::HighLowOffset;
  if (showData != 0) {
    AddGroundPatch();
    AddLowPatch();
  }
}

void TerrainAutoGrid::SlopeBuild() {
  const bool built = MainPiece();
  y = isSlopeHigh ? 0 : -TerrainUtils::HighLowOffset;
  // Without a built piece there may be no gridObject to turn, so the rotation depends on the
  // result.
  if (built)
    gridObject->transform()->set_localEulerAngles(
        {0, static_cast<float>(TerrainUtils::GetSlopeRotation(slopeDir)), 0});
  // Lends showData the code for this slope direction while the patches are created from the tile.
  // It must come after MainPiece, which reads the cell's own value, and is undone at the end.
  showData = TerrainUtils::GetSlopeHighAutoData(slopeDir);
  if (isSlopeHigh) {
    // Codes below 4 get no covering patch; a low slope still gets its floor.
    if (autoData >= 4) AddHighPatch();
  } else {
    if (autoData >= 4) AddGroundPatch();
    AddLowPatch();
  }
  // The pools file the slope mesh under its own code; the patches remember the one they were built for.
  showData = autoData % TerrainUtils::AutoMaxData;
}

void TerrainAutoGrid::UpdateWaterObject() {
  if (lowType == LowLandType::eNone) return;
  TerrainTileFactory* f = factory();
  if (cacheManager) waterObject = cacheManager->CreateWaterObject();
  if (!waterObject && f) waterObject = f->CreateWaterGrid();
  if (!waterObject) return;
  // Half the offset above a tile at -0.62 puts the water surface at -0.31, between the basin floor
  // and ground level.
  Attach(waterObject.get(), transform(), TerrainUtils::HighLowOffset * 0.5f);
  TerrainResManager* res = TerrainResManager::Instance();
  // No resource manager counts as stage 0 and so selects the centre effect; stages other than 0, 1
  // and 2 get the water quad alone.
  const std::int32_t stage = res ? res->stageIndex : 0;
  if (!f) return;
  if (stage == 0 || stage == 1) waterEffect = f->CreateWaterEffect_Center(waterObject->transform(), showData);
  else if (stage == 2) waterEffect = f->CreateWaterEffect_Wave(waterObject->transform(), showData);
}
