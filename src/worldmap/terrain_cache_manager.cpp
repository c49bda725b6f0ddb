/*
 * Hands out and takes back the pieces that make up the world-map terrain, making a new one only
 * when no pooled one fits. A recycled tile is split up: its grid mesh, patches and water go to
 * their own pools, and whatever is left on it is destroyed. Plain pools serve interchangeable
 * pieces, while the maps are keyed by shape code, so a piece must be filed under the same code
 * that later requests look up. Awake registers the five plain pools with the recycler in a fixed
 * order, and ToBigMap relies on that order when it changes their limits.
 */
#include "worldmap/terrain_cache_manager.h"

#include <stdexcept>

#include "core/logger.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "worldmap/terrain_auto_grid.h"
#include "worldmap/terrain_deco.h"
#include "worldmap/terrain_manager.h"
#include "worldmap/terrain_patch.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_tile_factory.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainCacheManager, "TerrainCacheManager", engine::MonoBehaviour,
                     .Field("recycleRoot", &TerrainCacheManager::recycleRoot))

namespace {

using Pool = TerrainCacheManager::Pool;

// The first entry whose object still exists, taken out of the pool; entries before it are gone
// (pooled tiles die with their scene) and are dropped.
engine::GameObject* TakeFront(Pool& pool) {
  while (!pool.empty()) {
    engine::GameObject* go = pool.front().get();
    // The entry leaves the pool before it is checked, so a dead object is dropped as the loop goes
    // on and a live one cannot be handed out twice.
    pool.erase(pool.begin());
    if (go != nullptr && !go->destroyPending()) return go;
  }
  return nullptr;
}

// Uses find rather than operator[], so a miss adds no empty list to the map. A list that runs
// empty stays under its key.
engine::GameObject* TakeFront(std::map<std::uint32_t, Pool>& pools, std::uint32_t key) {
  auto it = pools.find(key);
  return it == pools.end() ? nullptr : TakeFront(it->second);
}

// A missing parent or child gives null without a message, so a missing template shows only when
// the first piece is made from it.
engine::GameObject* Child(engine::Transform* parent, const char* name) {
  engine::Transform* t = parent ? parent->Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Destroys what the Return methods left on a tile. They null each reference they pool, so a pooled
// piece is skipped here.
void DestroyPiece(engine::Ref<engine::GameObject>& piece) {
  if (engine::GameObject* go = piece.get()) engine::Object::Destroy(go);
  piece = nullptr;
}

// For patches the tile refers to the component, so its whole game object is destroyed, not just
// the component.
template <class T>
void DestroyPiece(engine::Ref<T>& patch) {
  if (T* p = patch.get()) engine::Object::Destroy(p->gameObject());
  patch = nullptr;
}

}  // namespace

void TerrainCacheManager::Awake() {
  engine::Transform* prefabs = transform()->Find("prefabs");
  Prefab_AutoGrid = Child(prefabs, "AutoGrid");
  Prefab_highLowPatch = Child(prefabs, "highLowPatch");
  Prefab_groudPatch = Child(prefabs, "groundPatch");
  recycler = GetComponent<ListRecycler>();
  // Without a recycler the pools still take and hand out pieces, but nothing trims them and
  // ToBigMap does nothing.
  if (!recycler) {
    Logger::LogError("TerrainCacheManager: no ListRecycler on " + gameObject()->name());
    return;
  }
  // This order fixes the recycler indexes 0 to 4 and must match the capacity and speed tables:
  // tiles get capacity 120 and speed 10, decorations at index 4 get 10 and 1.
  Pool* pools[5] = {&autoGridCache, &fullGridCache, &waterCache, &waterEffectCache, &decoCache};
  for (int i = 0; i < 5; ++i) recycler->AddRecyclee(pools[i], kMapCapacity[i], kMapSpeed[i]);
}

void TerrainCacheManager::Update() {
  // A pool whose terrain manager is gone serves nobody: it drains as away from the map, then goes.
  if (!orphaned_ && terrainManager.wasSet() && !terrainManager) {
    // Set first so that the drain starts once; otherwise each later frame would stop and restart
    // the recycler.
    orphaned_ = true;
    ToBigMap(false);
  }
  // Waits until the recycler has finished draining. With no recycler there is nothing to wait for,
  // and the object goes in the same frame.
  if (orphaned_ && (!recycler || !recycler->running())) engine::Object::Destroy(gameObject());
}

void TerrainCacheManager::SetManager(engine::Component* manager, engine::GameObject* tileRoot) {
  terrainManager = manager;
  autoGridRoot = tileRoot;
}

void TerrainCacheManager::Attach(TerrainManager* manager, engine::GameObject* tileRoot) {
  SetManager(manager, tileRoot);
}

// Null when the manager is unset, gone or does not implement TerrainTileFactory, so callers must
// check.
TerrainTileFactory* TerrainCacheManager::factory() const {
  return dynamic_cast<TerrainTileFactory*>(terrainManager.get());
}

// Moving the piece off its tile matters because tiles die with their scene, while parked pieces
// should stay available.
void TerrainCacheManager::Park(engine::GameObject* piece) {
  piece->SetActive(false);
  piece->transform()->SetParent(recycleRoot.get());
}

// ---------------------------------------------------------------- tiles

TerrainAutoGrid* TerrainCacheManager::CreateAutoGrid() {
  // A pooled tile was only deactivated, so it still has its parent and manager from when it was
  // made and needs no further set-up here.
  if (engine::GameObject* go = TakeFront(autoGridCache)) {
    go->SetActive(true);
    return go->GetComponent<TerrainAutoGrid>();
  }
  if (!Prefab_AutoGrid)
    throw std::runtime_error("TerrainCacheManager: no tile template \"prefabs/AutoGrid\"");
  engine::GameObject* copy = engine::Instantiate(Prefab_AutoGrid.get());
  TerrainUtils::AddToParent(copy->transform(), autoGridRoot ? autoGridRoot->transform() : nullptr);
  copy->SetActive(true);
  auto* tile = copy->GetComponent<TerrainAutoGrid>();
  if (tile == nullptr) {
    // The copy is destroyed before the throw so that no useless object stays in the scene.
    engine::Object::Destroy(copy);
    throw std::runtime_error("TerrainCacheManager: the tile template carries no TerrainAutoGrid");
  }
  tile->SetManager(terrainManager.get(), this);
  return tile;
}

TerrainTileBase* TerrainCacheManager::CreateAutoGrid(std::int32_t gridX, std::int32_t gridZ) {
  TerrainAutoGrid* tile = CreateAutoGrid();
  tile->SetGridXZ(gridX, gridZ);
  // A pooled tile may still carry the data of its former cell, so it has to be rebuilt for the new
  // one.
  tile->needRefresh = true;
  return tile;
}

void TerrainCacheManager::RecycleAutoGrid(TerrainTileBase* tile) {
  if (auto* autoGrid = dynamic_cast<TerrainAutoGrid*>(tile)) {
    RecycleAutoGrid(autoGrid);
  } else if (tile != nullptr) {
    tile->gameObject()->SetActive(false);
  }
}

// The tile goes in at the front, where TakeFront also takes, so the last one returned is reused
// first. Its terrainType and showData must still describe the pieces it holds, because they decide
// which pool each piece enters.
void TerrainCacheManager::RecycleAutoGrid(TerrainAutoGrid* tile) {
  if (tile == nullptr) return;
  tile->gameObject()->SetActive(false);
  autoGridCache.insert(autoGridCache.begin(), tile->gameObject());
  switch (tile->terrainType) {
    case TerrainType::eLow:
    case TerrainType::eHigh: ReturnHighLow(*tile); break;
    case TerrainType::eSlope: ReturnSlope(*tile); break;
    case TerrainType::eGround: break;
  }
  // What is left has no pool.
  DestroyPiece(tile->gridObject);
  DestroyPiece(tile->highPatch);
  DestroyPiece(tile->groundPatch);
  DestroyPiece(tile->lowPatch);
  DestroyPiece(tile->waterObject);
  DestroyPiece(tile->waterEffect);
}

// With showData 0 the grid object is a full quad and joins the shared quad pool; otherwise it is
// an edge mesh, filed under SideAndShowData, the key GetHighLowAutoGrid uses.
void TerrainCacheManager::ReturnHighLow(TerrainAutoGrid& tile) {
  if (engine::GameObject* piece = tile.gridObject.get()) {
    if (tile.showData != 0) {
      highLowGridCache[tile.SideAndShowData()].push_back(piece);
    } else {
      fullGridCache.insert(fullGridCache.begin(), piece);
      piece->set_name("full grid");
    }
    Park(piece);
    // Must be cleared: RecycleAutoGrid destroys anything the tile still refers to, which would
    // kill the piece just pooled.
    tile.gridObject = nullptr;
  }
  if (tile.showData != 0) ReturnPatches(tile);
  if (engine::GameObject* water = tile.waterObject.get()) {
    waterCache.push_back(water);
    Park(water);
    tile.waterObject = nullptr;
    // An effect without its water quad has no pool and is destroyed with the rest.
    if (engine::GameObject* effect = tile.waterEffect.get()) {
      waterEffectCache.push_back(effect);
      Park(effect);
      tile.waterEffect = nullptr;
    }
  }
}

// Slope meshes are keyed by showData alone, without the side, matching GetSlopeAutoGrid. Patches
// are returned whatever showData is.
void TerrainCacheManager::ReturnSlope(TerrainAutoGrid& tile) {
  if (engine::GameObject* piece = tile.gridObject.get()) {
    slopeGridCache[tile.showData].push_back(piece);
    Park(piece);
    tile.gridObject = nullptr;
  }
  ReturnPatches(tile);
}

void TerrainCacheManager::ReturnPatches(TerrainAutoGrid& tile) {
  if (TerrainPatch_HighLow* patch = tile.highPatch.get()) {
    // Filed under the patch's own showData, while TakeOrMakePatch searches with the tile's, so the
    // two codes must agree for the patch to be found again.
    highlowPatchCache[patch->showData].push_back(patch->gameObject());
    Park(patch->gameObject());
    tile.highPatch = nullptr;
  }
  if (TerrainPatch_Ground* patch = tile.groundPatch.get()) {
    groupPatchCache[patch->showData].push_back(patch->gameObject());
    Park(patch->gameObject());
    tile.groundPatch = nullptr;
  }
  // The low patch is a plain quad, so it shares the pool that CreateFulllGridMesh draws from.
  if (engine::GameObject* quad = tile.lowPatch.get()) {
    fullGridCache.insert(fullGridCache.begin(), quad);
    Park(quad);
    tile.lowPatch = nullptr;
  }
}

// ---------------------------------------------------------------- pieces

namespace {
// Looks in the list for the tile's showData first and copies the template on a miss. Initiate runs
// only on a new copy; parenting, activation and the link back to the tile are redone each time,
// since Park undid the first two and the patch may have served another tile.
template <class Patch>
Patch* TakeOrMakePatch(std::map<std::uint32_t, Pool>& pools, const engine::Ref<engine::GameObject>& prefab,
                       TerrainAutoGrid* tile, const char* what) {
  Patch* patch = nullptr;
  if (engine::GameObject* go = TakeFront(pools, tile->showData)) patch = go->GetComponent<Patch>();
  if (patch == nullptr) {
    if (!prefab)
      throw std::runtime_error(std::string("TerrainCacheManager: no patch template \"prefabs/") + what +
                               "\"");
    engine::GameObject* copy = engine::Instantiate(prefab.get());
    patch = copy->GetComponent<Patch>();
    if (patch == nullptr) {
      engine::Object::Destroy(copy);
      throw std::runtime_error(std::string("TerrainCacheManager: the template \"") + what +
                               "\" has no patch");
    }
    patch->Initiate();
  }
  TerrainUtils::AddToParent(patch->transform(), tile->transform());
  patch->gameObject()->SetActive(true);
  patch->autoGrid = tile;
  return patch;
}
}  // namespace

TerrainPatch_HighLow* TerrainCacheManager::CreateHighlowPatch(TerrainAutoGrid* tile) {
  return TakeOrMakePatch<TerrainPatch_HighLow>(highlowPatchCache, Prefab_highLowPatch, tile, "highLowPatch");
}

TerrainPatch_Ground* TerrainCacheManager::CreateGroundPatch(TerrainAutoGrid* tile) {
  return TakeOrMakePatch<TerrainPatch_Ground>(groupPatchCache, Prefab_groudPatch, tile, "groundPatch");
}

// Only looks in the pool: null means that no mesh of this shape is waiting and the caller has to
// provide one.
engine::GameObject* TerrainCacheManager::GetHighLowAutoGrid(TerrainAutoGrid* tile) {
  engine::GameObject* go = TakeFront(highLowGridCache, tile->SideAndShowData());
  if (go) go->SetActive(true);
  return go;
}

engine::GameObject* TerrainCacheManager::GetSlopeAutoGrid(TerrainAutoGrid* tile) {
  engine::GameObject* go = TakeFront(slopeGridCache, tile->showData);
  if (go) go->SetActive(true);
  return go;
}

engine::GameObject* TerrainCacheManager::CreateFulllGridMesh() {
  if (engine::GameObject* go = TakeFront(fullGridCache)) {
    go->SetActive(true);
    return go;
  }
  // The template is built on first need and kept inactive under recycleRoot, so later quads are
  // copies of it.
  if (!fullGridPrefab) {
    engine::GameObject* t = engine::GameObject::Create("fullGrid");
    t->AddComponent<engine::MeshRenderer>();
    t->AddComponent<engine::MeshFilter>();
    t->AddComponent<MeshDestroy>();
    t->SetActive(false);
    t->transform()->SetParent(recycleRoot.get());
    fullGridPrefab = t;
  }
  engine::GameObject* copy = engine::Instantiate(fullGridPrefab.get());
  // A new quad is detached from any parent, whereas a pooled one still hangs under recycleRoot
  // until the caller moves it.
  copy->transform()->SetParent(nullptr);
  auto* filter = copy->GetComponent<engine::MeshFilter>();
  auto* owner = copy->GetComponent<MeshDestroy>();
  // The template has no mesh, so each copy gets its own, and MeshDestroy is given both the mesh
  // and the filter that shows it.
  std::shared_ptr<engine::Mesh> mesh = TerrainUtils::CreateSquareMesh(1);
  owner->meshFilter = filter;
  owner->mesh = mesh;
  filter->sharedMesh = mesh;
  copy->SetActive(true);
  return copy;
}

engine::GameObject* TerrainCacheManager::CreateWaterObject() { return TakeFront(waterCache); }
engine::GameObject* TerrainCacheManager::CreateWaterEffect() { return TakeFront(waterEffectCache); }

// ---------------------------------------------------------------- decorations

TerrainDeco* TerrainCacheManager::CreateDeco(std::int32_t decoX, std::int32_t decoZ, std::uint32_t id) {
  TerrainDeco* deco = nullptr;
  // Walks from the back, where RecycleDeco adds, to find the latest match. Erasing while counting
  // down is sound: with four entries, erasing index 2 moves index 3 into its place, which was
  // already checked, and the walk goes on at 1.
  for (std::size_t i = decoCache.size(); i-- > 0;) {
    engine::GameObject* go = decoCache[i].get();
    TerrainDeco* pooled = go ? go->GetComponent<TerrainDeco>() : nullptr;
    if (pooled == nullptr || go->destroyPending()) {
      decoCache.erase(decoCache.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The id must match because the object already holds the model copied for its kind in
    // Initiate.
    if (pooled->info && pooled->info->id == id) {
      decoCache.erase(decoCache.begin() + static_cast<std::ptrdiff_t>(i));
      deco = pooled;
      break;
    }
  }
  if (deco == nullptr) {
    TerrainResManager* res = TerrainResManager::Instance();
    if (res == nullptr)
      throw std::logic_error("TerrainCacheManager: no TerrainResManager for decoration " +
                             std::to_string(id));
    const TerrainDecoInfo& info = res->GetDecoInfo(id);  // before anything is made for an unknown id
    engine::GameObject* go = engine::GameObject::Create();
    TerrainTileFactory* f = factory();
    engine::GameObject* root = f ? f->DecoRoot() : nullptr;
    TerrainUtils::AddToParent(go->transform(), root ? root->transform() : nullptr);
    deco = go->AddComponent<TerrainDeco>();
    deco->Initiate(res->DecoInfoMap.at(info.id), this);
  }
  deco->SetPosData(decoX, decoZ);
  return deco;
}

void TerrainCacheManager::RecycleDeco(TerrainDeco* deco) {
  if (deco == nullptr) return;
  // The test comes before the push: with 10 entries nothing is dropped and the pool grows to 11;
  // with 11 the front entry, returned longest ago, goes first and the size stays at 11.
  if (decoCache.size() > kMaxPooledDecos) {
    if (engine::GameObject* oldest = decoCache.front().get()) engine::Object::Destroy(oldest);
    decoCache.erase(decoCache.begin());
  }
  // Unlike tile pieces, a decoration keeps its parent and is only hidden; SetPosData shows it
  // again.
  deco->gameObject()->SetActive(false);
  decoCache.push_back(deco->gameObject());
}

// ---------------------------------------------------------------- the big-map switch

void TerrainCacheManager::ToBigMap(bool toBigMap) {
  if (!recycler) return;
  recycler->Stop();
  if (toBigMap) {
    for (int i = 0; i < 5; ++i) recycler->SetCapacityAndSpeed(kMapCapacity[i], kMapSpeed[i], i);
    // The keyed lists were added behind the five main pools, from index 5 on. They come off here
    // so that they are not drained to zero while the map is in use.
    recycler->RemoveRecycleListAfterIndex(5);
    recycler->Run(false);
    return;
  }
  // Capacity 0 leaves no working stock, and the speeds rise, for tiles from 10 to 20.
  for (int i = 0; i < 5; ++i) recycler->SetCapacityAndSpeed(0, kAwaySpeed[i], i);
  for (auto* pools : {&groupPatchCache, &highlowPatchCache, &highLowGridCache, &slopeGridCache})
    for (auto& [code, list] : *pools) recycler->AddRecyclee(&list, 0, 10);
  recycler->Run(true);
}
