#include "demo/terrain_stage_demo.h"

#include <string>
#include <vector>

#include "assets/bundle_manager.h"
#include "core/lua_manager.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/core/format.h"
#include "platform/lua/lua_state.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "worldmap/terrain_auto_grid.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_deco.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_res_manager.h"

namespace demo {

namespace {

std::string TextureOf(const std::shared_ptr<engine::Material>& m, const char* property) {
  auto t = m ? m->GetTexture(property) : nullptr;
  return t ? t->name() : "none";
}

std::string PoolSizes(const TerrainCacheManager& pools) {
  return engine::Format("tiles {0}, full-grid quads {1}, water {2}, water effects {3}, decorations {4}",
                        pools.autoGridCache.size(), pools.fullGridCache.size(), pools.waterCache.size(),
                        pools.waterEffectCache.size(), pools.decoCache.size());
}

}  // namespace

bool ShowTerrainPoolsAndStages(const SceneStage& stage) {
  engine::GameObject* resObject = engine::GameObject::Create("TerrainResManager");
  TerrainResManager* res = resObject->AddComponent<TerrainResManager>();
  std::string ids;
  for (const auto& [id, info] : res->DecoInfoMap)
    ids += engine::Format("{0}{1}={2} ({3} x {4})", ids.empty() ? "" : ", ", id, info->name, info->xSize,
                          info->zSize);
  stage.Print(engine::Format(
      "WorldMapDemo: terrain resources: {0} themes, {1} cliff codes, {2} slope meshes, "
      "decorations {3}",
      res->TerrainThemes.size(), res->highLowPrefabMap->size(), res->slopePrefabMap->size(), ids));

  // The pools of the sample map's tiles and decorations, then the world map is left.
  auto asset =
      BundleManager::Instance().GetAsset<engine::JsonAsset>("TerrainCache.prefab", engine::AssetKind::Prefab);
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph || res->DecoInfoMap.empty()) {
    stage.Print("WorldMapDemo: the terrain content is missing");
    engine::Object::Destroy(resObject);
    return false;
  }
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* poolObject = engine::Instantiate(*graph, options);
  engine::GameObject* tileRoot = engine::GameObject::Create("autoGridRoot");
  auto* pools = poolObject->GetComponent<TerrainCacheManager>();
  pools->SetManager(nullptr, tileRoot);
  const TerrainMapData& map = *TerrainMapData::Data();
  std::vector<TerrainAutoGrid*> tiles;
  std::vector<TerrainDeco*> decos;
  for (std::int32_t z = 0; z < map.row(); ++z)
    for (std::int32_t x = 0; x < map.col(); ++x) {
      const std::uint32_t w = map(x, z);
      if (TerrainMapData::GetTerrainType(w) != TerrainType::eGround) tiles.push_back(pools->CreateAutoGrid());
      if (TerrainMapData::HasDecorate(w) && TerrainMapData::GetDecorateState(w) == DecorateState::eRoot) {
        for (std::uint32_t id : {TerrainMapData::GetDecorateID(w), 2u, 136u, 137u})
          if (res->DecoInfoMap.count(id)) decos.push_back(pools->CreateDeco(x, z, id));
      }
    }
  for (TerrainAutoGrid* t : tiles) pools->RecycleAutoGrid(t);
  for (TerrainDeco* d : decos) d->Recycle();
  stage.Print("WorldMapDemo: pooled before leaving the map: " + PoolSizes(*pools));
  pools->ToBigMap(false);
  stage.Step();
  for (int pass = 1; pass <= 10 && pools->recycler->running(); ++pass) {
    stage.Step(1, 2.0);
    stage.Print(
        engine::Format("WorldMapDemo: ToBigMap(false) trimming pass {0}: {1}", pass, PoolSizes(*pools)));
  }
  const bool drained =
      !pools->recycler->running() && pools->autoGridCache.empty() && pools->decoCache.empty();
  if (!drained) stage.Print("WorldMapDemo: the pools did not drain");

  // The scripts switch the world stage: another water material, the stage textures on the shared materials.
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  const bool switched = state && state->DoString("Lua.SwitchWorldStage(1)", "WorldMapDemo").has_value();
  if (switched && !res->decoMaterials.empty() && !res->groundMaterials.empty()) {
    const auto& deco = res->decoMaterials.front();
    const auto& ground = res->groundMaterials.back();
    stage.Print(engine::Format(
        "WorldMapDemo: Lua.SwitchWorldStage(1): water material {0}, effect {1}; {2} _MainTex {3}; "
        "{4} _MainTex {5}, _GrassTex {6}, _DetailTex {7}",
        res->WaterMaterial ? res->WaterMaterial->name() : "none",
        res->WaterEffect ? res->WaterEffect->name() : "none", deco->name(), TextureOf(deco, "_MainTex"),
        ground->name(), TextureOf(ground, "_MainTex"), TextureOf(ground, "_GrassTex"),
        TextureOf(ground, "_DetailTex")));
  } else {
    stage.Print("WorldMapDemo: the world stage did not switch");
  }
  engine::Object::Destroy(poolObject);
  engine::Object::Destroy(tileRoot);
  engine::Object::Destroy(resObject);
  stage.Step();
  return drained && switched;
}

}  // namespace demo
