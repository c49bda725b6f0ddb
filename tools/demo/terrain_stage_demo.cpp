/*
 * Takes the terrain code through a whole visit to the world map and prints the state of its pools
 * along the way. It loads the resources, pans a window over the map while counting which tiles
 * were kept, made or reused, then leaves the map and steps the stage until the pools have been
 * trimmed. A script call switches the world stage last, and the changed materials are read back.
 * The pools are reached through the manager, so the manager's object has to live until the end.
 */
#include "demo/terrain_stage_demo.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/lua_manager.h"
#include "platform/core/format.h"
#include "platform/lua/lua_state.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_manager.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_res_manager.h"

namespace demo {

namespace {

// A null material and an unset texture both come out as "none", so the prints need no checks of
// their own.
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

  // The terrain manager over the sample map: its pools come from "TerrainCache.prefab" through the
  // asset front door; a window of kWindow columns and every row reports its cells to the manager,
  // as a view's ground does, and pans one cell per pass, back and forth across the map.
  engine::GameObject* managerObject = engine::GameObject::Create("TerrainManager");
  // Inactive until both roots are assigned, so that the manager does not become active without
  // them.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<TerrainManager>();
  engine::GameObject* tileRoot = engine::GameObject::Create("autoGridRoot");
  engine::GameObject* decoRoot = engine::GameObject::Create("decoRoot");
  manager->autoGridRoot = tileRoot;
  manager->decoRoot = decoRoot;
  managerObject->SetActive(true);
  // The cast gives null both for a missing cache manager and for one of another type, so the test
  // below covers the two cases.
  auto* pools = dynamic_cast<TerrainCacheManager*>(manager->cacheManager());
  if (pools == nullptr || res->DecoInfoMap.empty()) {
    stage.Print("WorldMapDemo: the terrain content is missing");
    for (engine::GameObject* go : {managerObject, tileRoot, decoRoot, resObject}) engine::Object::Destroy(go);
    return false;
  }
  manager->ToBigMap(true);
  const TerrainMapData& map = *TerrainMapData::Data();
  constexpr std::int32_t kWindow = 8;
  // The leftmost column at which the window still fits: a map of 20 columns gives 12. A map
  // narrower than the window gives 0.
  const std::int32_t last = std::max(0, map.col() - kWindow);
  std::int32_t left = 0, direction = 1;
  std::set<TerrainTileBase*> before;
  std::size_t madeBefore = 0;
  for (int pass = 0; pass <= 50; ++pass) {
    if (pass > 0) {
      // Turns round before stepping over an edge. With last at 12, a window at 12 moving right
      // would reach 13, so the direction flips and it goes to 11.
      if (left + direction < 0 || left + direction > last) direction = -direction;
      left += direction;
    }
    // The whole window is reported again on every pass, not just the new column; Refresh is called
    // once all of its cells are in.
    for (std::int32_t z = 0; z < map.row(); ++z)
      for (std::int32_t x = left; x < left + kWindow && x < map.col(); ++x) manager->UpdateGridXZ(x, z);
    manager->Refresh();
    std::set<TerrainTileBase*> shown;
    manager->autoGrids.ForEach([&shown](std::int32_t, TerrainTileBase* t) { shown.insert(t); });
    std::size_t kept = 0;
    // Tiles are compared by address, so one that was recycled and handed out again within the same
    // pass counts as kept.
    for (TerrainTileBase* t : shown) kept += before.count(t);
    // Growth in the root's children is taken as newly made tiles, and other new ones as pooled.
    // With 64 shown, 56 kept and 2 more children, 8 are new: 2 made and 6 from the pool. The
    // numbers are unsigned, so the count must not fall between passes.
    const std::size_t made = tileRoot->transform()->childCount();
    stage.Print(engine::Format(
        "WorldMapDemo: pan {0}, columns {1}-{2}: tiles {3}: kept {4}, new {5} ({6} made, {7} from the "
        "pool), recycled {8}; decorations shown {9}; pooled tiles {10}",
        pass, left, left + kWindow - 1, shown.size(), kept, shown.size() - kept, made - madeBefore,
        shown.size() - kept - (made - madeBefore), before.size() - kept, manager->decoList.size(),
        pools->autoGridCache.size()));
    // The set just shown becomes the reference for the next pass; its size has already been
    // printed, so it can be moved from.
    before = std::move(shown);
    madeBefore = made;
  }

  // The world map is left: every pool drains, a bounded number of objects per trimming pass.
  manager->Clear();
  manager->Refresh();  // an empty pass: the decorations go back too
  stage.Print("WorldMapDemo: pooled before leaving the map: " + PoolSizes(*pools));
  manager->ToBigMap(false);
  stage.Step();
  // Ends as soon as the recycler stops, and after ten passes at most, so pools that never empty
  // cannot hang the demo.
  for (int pass = 1; pass <= 10 && pools->recycler->running(); ++pass) {
    stage.Step(1, 2.0);
    stage.Print(
        engine::Format("WorldMapDemo: ToBigMap(false) trimming pass {0}: {1}", pass, PoolSizes(*pools)));
  }
  // Looks at the recycler, the tiles and the decorations; the quad and water pools appear only in
  // the printed sizes.
  const bool drained =
      !pools->recycler->running() && pools->autoGridCache.empty() && pools->decoCache.empty();
  if (!drained) stage.Print("WorldMapDemo: the pools did not drain");
  // Fetched while the manager is still alive, because this object is destroyed by name along with
  // the others below.
  engine::GameObject* poolObject = manager->GetCacheManager();

  // The scripts switch the world stage: another water material, the stage textures on the shared materials.
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  // A missing Lua state and a script that returns no value both count as not switched.
  const bool switched = state && state->DoString("Lua.SwitchWorldStage(1)", "WorldMapDemo").has_value();
  // The lists must be checked first, as front() and back() are undefined on an empty vector.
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
  for (engine::GameObject* go : {managerObject, poolObject, tileRoot, decoRoot, resObject})
    engine::Object::Destroy(go);
  stage.Step();
  // The script switch and the draining must both have worked for the caller to see success.
  return drained && switched;
}

}  // namespace demo
