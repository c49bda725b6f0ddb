#pragma once
// The pools of the world-map terrain: every tile, edge mesh, patch, full-grid quad, water quad,
// water effect and decoration that leaves the screen waits here, deactivated under `recycleRoot`
// (tiles stay under the tile root), and is handed out again before anything new is made. The pools
// are registered with the ListRecycler on the same object, which trims them in the background; the
// big-map switch (ToBigMap) gives them working stocks on the world map and drains them away from it.
//
// The component sits on the copy of "TerrainCache.prefab" that the terrain manager makes; it finds
// its templates under the child "prefabs" ("AutoGrid", "highLowPatch", "groundPatch"). The pool
// object survives scene loads while tiles die with their scene: an entry whose object is gone is
// dropped, never handed out. When the terrain manager that set it up is gone, the pools drain as
// away from the map and the pool object then destroys itself.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/list_recycler.h"
#include "worldmap/terrain_deco.h"
#include "worldmap/terrain_pass_objects.h"

class TerrainAutoGrid;
class TerrainPatch_Ground;
class TerrainPatch_HighLow;
class TerrainTileFactory;

class TerrainCacheManager : public engine::MonoBehaviour, public TerrainPools {
 public:
  using Pool = ListRecycler::Pool;
  std::string typeName() const override { return "TerrainCacheManager"; }

  // Registration capacities and speeds of the five main pools, on the world map and away from it.
  static constexpr std::int32_t kMapCapacity[5] = {120, 90, 30, 10, 10};
  static constexpr std::int32_t kMapSpeed[5] = {10, 5, 3, 1, 1};
  static constexpr std::int32_t kAwaySpeed[5] = {20, 10, 10, 5, 5};
  static constexpr std::size_t kMaxPooledDecos = 10;

  TerrainAutoGrid* CreateAutoGrid();
  void RecycleAutoGrid(TerrainAutoGrid* tile);
  // The manager's pass: a tile with its cell set and needRefresh true; a tile back to the pool
  // (one that is not a TerrainAutoGrid only deactivates).
  TerrainTileBase* CreateAutoGrid(std::int32_t gridX, std::int32_t gridZ) override;
  void RecycleAutoGrid(TerrainTileBase* tile) override;
  TerrainPatch_HighLow* CreateHighlowPatch(TerrainAutoGrid* tile);
  TerrainPatch_Ground* CreateGroundPatch(TerrainAutoGrid* tile);
  engine::GameObject* GetHighLowAutoGrid(TerrainAutoGrid* tile);
  engine::GameObject* GetSlopeAutoGrid(TerrainAutoGrid* tile);
  // A unit square quad (its mesh owned by a MeshDestroy), active, without a parent when new.
  engine::GameObject* CreateFulllGridMesh();
  engine::GameObject* CreateFullGridMesh() override { return CreateFulllGridMesh(); }
  // Pooled water pieces, not activated here; null when the pool is empty.
  engine::GameObject* CreateWaterObject();
  engine::GameObject* CreateWaterEffect() override;
  // The pooled decoration of that id returned last, else a new one (std::out_of_range for an id
  // without a record); placed at the root cell either way.
  TerrainDeco* CreateDeco(std::int32_t decoX, std::int32_t decoZ, std::uint32_t id) override;
  void RecycleDeco(TerrainDeco* deco);
  void ToBigMap(bool toBigMap) override;

  // The terrain manager's side: the tile root and the manager (a component implementing
  // TerrainTileFactory).
  void SetManager(engine::Component* manager, engine::GameObject* tileRoot);
  void Attach(TerrainManager* manager, engine::GameObject* tileRoot) override;
  TerrainTileFactory* factory() const;

  engine::Ref<engine::GameObject> Prefab_AutoGrid;
  engine::Ref<engine::GameObject> Prefab_highLowPatch;
  engine::Ref<engine::GameObject> Prefab_groudPatch;
  engine::Ref<engine::GameObject> autoGridRoot;
  engine::Ref<engine::Component> terrainManager;
  engine::Ref<engine::Transform> recycleRoot;  // authored
  engine::Ref<engine::GameObject> fullGridPrefab;
  Pool autoGridCache;
  Pool fullGridCache;
  Pool waterCache;
  Pool waterEffectCache;
  Pool decoCache;
  std::map<std::uint32_t, Pool> groupPatchCache;
  std::map<std::uint32_t, Pool> highlowPatchCache;
  std::map<std::uint32_t, Pool> highLowGridCache;
  std::map<std::uint32_t, Pool> slopeGridCache;
  engine::Ref<ListRecycler> recycler;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Deactivates the piece and parks it under recycleRoot.
  void Park(engine::GameObject* piece);
  void ReturnHighLow(TerrainAutoGrid& tile);
  void ReturnSlope(TerrainAutoGrid& tile);
  void ReturnPatches(TerrainAutoGrid& tile);
  bool orphaned_ = false;
};
