/*
 * Keeps the tiles and decorations of the visible world-map cells in step with the map data, and
 * switches between three terrain views. A view's ground mesh calls UpdateGridXZ for its visible
 * cells and then Refresh once. During that pass, tiles move from autoGrids to autoGrids_2 and
 * decorations from decoList to decoList_2; Refresh recycles what was left behind and makes the
 * second set current. New objects come from the pools that Awake sets up, so without them cells
 * get no new tiles or decorations. FadeDecos runs beside this and fades what AddFadeOutDecos took
 * out.
 */
#include "worldmap/terrain_manager.h"

#include <exception>
#include <string>

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainManager, "TerrainManager", LuaBehaviour,
                     .Field("terrain", &TerrainManager::terrain)
                         .Field("terrain_wild", &TerrainManager::terrain_wild)
                         .Field("terrain_expeNew", &TerrainManager::terrain_expeNew)
                         .Field("autoGridRoot", &TerrainManager::autoGridRoot)
                         .Field("autoGridPrefab", &TerrainManager::autoGridPrefab)
                         .Field("decoRoot", &TerrainManager::decoRoot))
ENGINE_REGISTER_TYPE(TerrainTileBase, "TerrainTileBase", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(TerrainDecoBase, "TerrainDecoBase", engine::MonoBehaviour, )

namespace {

engine::GameObject* CopyCacheTemplate() {
  auto res = BundleManager::Instance().GetAsset<engine::JsonAsset>(TerrainManager::kCacheTemplate,
                                                                   engine::AssetKind::Prefab);
  if (!res) return nullptr;
  std::shared_ptr<engine::ObjectGraph> graph = res->graph();
  if (!graph) return nullptr;
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  return engine::Instantiate(*graph, options);
}

TerrainManager::Services& ServicesSlot() {
  static TerrainManager::Services services;
  return services;
}

}  // namespace

void TerrainManager::SetServices(Services services) {
  // An empty factory leaves the current one in place; ResetServices is the way back to copying the
  // template. Awake reads the slot once, so a factory must be set before it runs.
  if (services.makeCacheObject) ServicesSlot().makeCacheObject = std::move(services.makeCacheObject);
}

void TerrainManager::ResetServices() { ServicesSlot() = {}; }

// --- TileBuffer ---

TerrainTileBase* TerrainManager::TileBuffer::Find(std::int32_t key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : entries_[it->second].second.get();
}

TerrainTileBase* TerrainManager::TileBuffer::Take(std::int32_t key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  TerrainTileBase* tile = entries_[it->second].second.get();
  // The entry stays with a null tile instead of being erased: index_ stores positions in entries_,
  // and removing one would shift all later ones.
  entries_[it->second].second = nullptr;
  index_.erase(it);
  return tile;
}

void TerrainManager::TileBuffer::Put(std::int32_t key, TerrainTileBase* tile) {
  if (auto it = index_.find(key); it != index_.end()) {
    entries_[it->second].second = tile;
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, tile);
}

void TerrainManager::TileBuffer::Clear() {
  // Only forgets the pointers; Refresh and Clear hand the tiles to the pools first.
  entries_.clear();
  index_.clear();
}

// --- lifecycle ---

void TerrainManager::Awake() {
  LuaBehaviour::Awake();
  Services& s = ServicesSlot();
  engine::GameObject* cache = s.makeCacheObject ? s.makeCacheObject() : CopyCacheTemplate();
  if (cache == nullptr) {
    Logger::LogError(std::string("TerrainManager: cannot make the pools from ") + kCacheTemplate);
  } else {
    cache->SetActive(true);
    for (const auto& c : cache->components())
      if (auto* pools = dynamic_cast<TerrainPools*>(c.get())) {
        pools_ = pools;
        // pools_ is a plain pointer and cannot tell whether its object still lives, so
        // cacheManager() hands it out only while this reference holds.
        cacheComponent_ = c.get();
        break;
      }
    if (pools_ == nullptr) Logger::LogError(std::string(kCacheTemplate) + " has no terrain pools");
    if (pools_ != nullptr) pools_->Attach(this, autoGridRoot.get());
    engine::DontDestroyOnLoad(cache);
  }
  ForEachView([this](MyTerrain& v) { v.manager = this; });
}

void TerrainManager::OnEnable() {
  LuaBehaviour::OnEnable();
  // Only one fade loop may run: a second would fade the same decorations twice as fast.
  if (!fadeTask_.valid() || fadeTask_.isDone()) fadeTask_ = StartCoroutine(FadeDecos());
}

void TerrainManager::OnDisable() {
  LuaBehaviour::OnDisable();
  if (fadeTask_.valid()) StopCoroutine(fadeTask_);
  fadeTask_ = {};
}

void TerrainManager::OnDestroy() {
  // The views reach their manager through a plain pointer, so it must be cleared before this
  // object goes. A view already linked to another manager keeps that link.
  ForEachView([this](MyTerrain& v) {
    if (v.manager == this) v.manager = nullptr;
  });
  LuaBehaviour::OnDestroy();
}

void TerrainManager::ForEachView(const std::function<void(MyTerrain&)>& f) const {
  for (const engine::Ref<MyTerrain>* v : {&terrain, &terrain_wild, &terrain_expeNew})
    if (MyTerrain* t = v->get()) f(*t);
}

TerrainPools* TerrainManager::cacheManager() const { return cacheComponent_ ? pools_ : nullptr; }

engine::GameObject* TerrainManager::GetCacheManager() const {
  engine::Component* c = cacheComponent_.get();
  return c ? c->gameObject() : nullptr;
}

// --- views ---

namespace {
// Setting up a view that is not assigned throws, while switching one on or off through SetActive
// below skips it silently.
MyTerrain& Require(const engine::Ref<MyTerrain>& view, const char* name) {
  MyTerrain* t = view.get();
  if (t == nullptr) throw std::runtime_error(std::string("TerrainManager has no ") + name);
  return *t;
}
void SetActive(const engine::Ref<MyTerrain>& view, bool active) {
  if (MyTerrain* t = view.get()) t->gameObject()->SetActive(active);
}
}  // namespace

void TerrainManager::InitMap(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                             std::int32_t margin, std::int32_t screenGridCount, float offsetScale) {
  Require(terrain, "terrain")
      .Initiate(mapSize, kingdomSize, blackAreaSize, margin, screenGridCount, offsetScale);
}

void TerrainManager::InitMap_Wild(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                                  std::int32_t margin, std::int32_t screenGridCount, float offsetScale) {
  Require(terrain_wild, "terrain_wild")
      .Initiate(mapSize, kingdomSize, blackAreaSize, margin, screenGridCount, offsetScale);
}

void TerrainManager::InitMap_ExpeNew(std::int32_t mapSize, std::int32_t kingdomSize,
                                     std::int32_t blackAreaSize, std::int32_t margin,
                                     std::int32_t screenGridCount, float offsetScale) {
  Require(terrain_expeNew, "terrain_expeNew")
      .Initiate(mapSize, kingdomSize, blackAreaSize, margin, screenGridCount, offsetScale);
}

void TerrainManager::ShowMap_Normal() {
  SetActive(terrain_expeNew, false);
  SetActive(terrain_wild, false);
  SetActive(terrain, true);
}

void TerrainManager::ShowMap_Wild() {
  SetActive(terrain, false);
  SetActive(terrain_expeNew, false);
  SetActive(terrain_wild, true);
}

void TerrainManager::ShowMap_ExpeNew() {
  SetActive(terrain, false);
  SetActive(terrain_expeNew, true);
  SetActive(terrain_wild, false);
}

void TerrainManager::ToBigMap(bool toBigMap) {
  if (TerrainPools* p = cacheManager()) p->ToBigMap(toBigMap);
}

// --- queries ---

TerrainType TerrainManager::GetTerrainType(std::int32_t gridX, std::int32_t gridZ) {
  return TerrainMapData::GetTerrainType(gridX, gridZ);
}

bool TerrainManager::IsGridXZEmpty(std::int32_t x, std::int32_t z) {
  return TerrainMapData::GetBlockType(x, z) == BlockType::eEmpty;
}

bool TerrainManager::IsGridXZCanPass(std::int32_t x, std::int32_t z) {
  return TerrainMapData::GetBlockType(x, z) == BlockType::eRoad;
}

bool TerrainManager::IsGridXZCanBuild(std::int32_t x, std::int32_t z) {
  // Block types 0 and 1 pass; the unsigned cast turns a negative value into a large one, which
  // fails.
  return static_cast<std::uint32_t>(TerrainMapData::GetBlockType(x, z)) < 2;
}

bool TerrainManager::IsRectValid(std::int32_t gridX, std::int32_t gridZ, std::int32_t width,
                                 std::int32_t height) {
  // Covers gridX up to but not including gridX + width: from 10 with width 3, columns 10, 11 and
  // 12. A width or height of 0 or less checks nothing and gives true.
  for (std::int32_t x = gridX; x < gridX + width; ++x)
    for (std::int32_t z = gridZ; z < gridZ + height; ++z)
      if (!IsGridXZEmpty(x, z)) return false;
  return true;
}

// --- the pass ---

void TerrainManager::UpdateGridXZ(std::int32_t gridX, std::int32_t gridZ) {
  // One bad cell must not leave the pass half done: the next Refresh still closes it.
  try {
    PassCell(gridX, gridZ);
  } catch (const std::exception& e) {
    Logger::LogWarning("TerrainManager: cell (" + std::to_string(gridX) + ", " + std::to_string(gridZ) +
                       ") skipped: " + e.what());
  }
}

void TerrainManager::PassCell(std::int32_t gridX, std::int32_t gridZ) {
  const std::shared_ptr<TerrainMapData>& map = TerrainMapData::Data();
  if (!map) throw std::runtime_error("no world map is current");
  const std::uint32_t w = (*map)(gridX, gridZ);
  if (IsAutoGridValid(w)) {
    const std::int32_t key = TileKey(gridX, gridZ);
    // Taking the tile out of autoGrids marks it as still visible; whatever remains there at
    // Refresh has left the window and is recycled.
    TerrainTileBase* tile = autoGrids.Take(key);
    if (tile == nullptr) tile = CreateAutoGrid(gridX, gridZ);
    if (tile != nullptr) autoGrids_2.Put(key, tile);
  }
  std::uint32_t id = TerrainMapData::GetDecorateID(w);
  if (id == 0) return;
  std::int32_t x = gridX, z = gridZ;
  if (TerrainMapData::GetDecorateState(w) == DecorateState::eOffset) {
    // A cell that carries only part of a larger decoration leads to its root. The root's position
    // and id are used from here on, so the six cells of a 2 x 3 footprint share one object.
    TerrainMapData::GetDecorateRootXZ(gridX, gridZ, x, z);
    id = TerrainMapData::GetDecorateID((*map)(x, z));
  }
  const std::int32_t key = x + z * TerrainUtils::MapColSize;
  // Later cells of the same decoration stop here once one of its cells has placed it in this pass.
  if (grid2Decos.count(key)) return;
  // The type is read from the visited cell's word, but the key is the root's, because fade-outs
  // are recorded by root.
  if (!IsDecoValid(w, key)) return;
  TerrainDecoBase* deco = GetDeco(x, z);
  if (deco != nullptr) {
    // GetDeco has just left the match's place in tempDecoIndex, so nothing may change decoList in
    // between. Taking the entry out keeps Refresh from recycling it.
    decoList.erase(decoList.begin() + tempDecoIndex);
  } else {
    TerrainPools* pools = cacheManager();
    if (pools == nullptr) return;
    deco = pools->CreateDeco(x, z, id);
    if (deco == nullptr) return;
  }
  decoList_2.emplace_back(deco);
  grid2Decos.emplace(key, deco);
}

// Closes the pass, and the order matters: leftover tiles go to the pools before the swap, since
// afterwards autoGrids holds the tiles of this pass and autoGrids_2 is the empty buffer for the
// next.
void TerrainManager::Refresh() {
  TerrainPools* pools = cacheManager();
  autoGrids.ForEach([&](std::int32_t, TerrainTileBase* tile) {
    if (pools != nullptr) pools->RecycleAutoGrid(tile);
  });
  autoGrids.Clear();
  std::swap(autoGrids, autoGrids_2);
  autoGrids.ForEach([](std::int32_t, TerrainTileBase* tile) {
    // CreateAutoGrid sets the flag on new tiles, so one carried over from the last pass is not
    // built again unless something has set it since.
    if (!tile->needRefresh) return;
    try {
      tile->UpdateSelf();
    } catch (const std::exception& e) {
      Logger::LogWarning("TerrainManager: tile (" + std::to_string(tile->gridX) + ", " +
                         std::to_string(tile->gridZ) + ") not built: " + e.what());
    }
    // Cleared after a failure too, so a tile that cannot be built is logged once instead of on
    // every pass.
    tile->needRefresh = false;
  });
  for (const auto& d : decoList)
    if (TerrainDecoBase* deco = d.get()) deco->Recycle();
  // The leftovers were recycled above, so the list can be replaced. Emptying grid2Decos then lets
  // the next pass place the same roots again.
  decoList = std::move(decoList_2);
  decoList_2.clear();
  grid2Decos.clear();
}

// Returns the current tiles to the pools; the decoration lists and the fade-out marks are left as
// they are.
void TerrainManager::Clear() {
  TerrainPools* pools = cacheManager();
  autoGrids.ForEach([&](std::int32_t, TerrainTileBase* tile) {
    if (pools != nullptr) pools->RecycleAutoGrid(tile);
  });
  autoGrids.Clear();
}

TerrainTileBase* TerrainManager::CreateAutoGrid(std::int32_t gridX, std::int32_t gridZ) {
  TerrainPools* pools = cacheManager();
  if (pools == nullptr) return nullptr;
  TerrainTileBase* tile = pools->CreateAutoGrid(gridX, gridZ);
  if (tile == nullptr) return nullptr;
  tile->gridX = gridX;
  tile->gridZ = gridZ;
  tile->needRefresh = true;
  return tile;
}

void TerrainManager::RecycleAutoGrid(TerrainTileBase* tile) {
  if (TerrainPools* pools = cacheManager()) pools->RecycleAutoGrid(tile);
}

TerrainDecoBase* TerrainManager::GetDeco(std::int32_t gridX, std::int32_t gridZ) {
  // A linear search that skips references whose object is gone. tempDecoIndex is written only on a
  // hit, so callers may use it only after a non-null result and before decoList changes.
  for (std::size_t i = 0; i < decoList.size(); ++i) {
    TerrainDecoBase* d = decoList[i].get();
    if (d != nullptr && d->gridX == gridX && d->gridZ == gridZ) {
      tempDecoIndex = static_cast<std::int32_t>(i);
      return d;
    }
  }
  return nullptr;
}

bool TerrainManager::IsDecoValid(std::uint32_t data, std::int32_t key) const {
  // Only decorations of type eDeco can be held back by a fade-out; other types pass whatever
  // noDecoGrids holds.
  if (TerrainMapData::GetDecorateType(data) != DecorateType::eDeco) return true;
  return noDecoGrids.count(key) == 0;
}

// --- decoration fade-out ---

void TerrainManager::AddFadeOutDecos(const std::vector<std::int32_t>& gridIndexArray) {
  // The new list replaces the old one: a decoration that is not listed this time can be placed
  // again by the next pass.
  noDecoGrids.clear();
  const std::int32_t cols = TerrainUtils::MapColSize;
  // Splits x + z * columns back into its parts: with 1,000 columns, 2005 would give cell (5, 2).
  for (std::int32_t i : gridIndexArray) FadeOutDeco(i % cols, i / cols);
}

void TerrainManager::FadeOutDeco(std::int32_t gridX, std::int32_t gridZ) {
  const std::shared_ptr<TerrainMapData>& map = TerrainMapData::Data();
  if (!map) throw std::runtime_error("no world map is current");
  const std::uint32_t w = (*map)(gridX, gridZ);
  if (TerrainMapData::GetDecorateID(w) == 0 || TerrainMapData::GetDecorateType(w) != DecorateType::eDeco)
    return;
  std::int32_t x = gridX, z = gridZ;
  if (TerrainMapData::GetDecorateState(w) == DecorateState::eOffset)
    TerrainMapData::GetDecorateRootXZ(gridX, gridZ, x, z);
  const std::int32_t index = TerrainUtils::GridXZToIndex(x, z);
  if (noDecoGrids.count(index)) return;
  if (TerrainDecoBase* deco = GetDeco(x, z)) {
    // Moved out of decoList so that Refresh cannot recycle it half faded; from here FadeDecos
    // steps its alpha and recycles it.
    needRemoveDecoList.emplace_back(deco);
    decoList.erase(decoList.begin() + tempDecoIndex);
  }
  // Marked even when no object was showing, so that PassCell does not create one when the cell
  // comes into view.
  noDecoGrids.insert(index);
}

engine::Task TerrainManager::FadeDecos() {
  // The loop has no end of its own: OnDisable stops it, and entries still in needRemoveDecoList
  // wait for the loop that OnEnable starts.
  co_await engine::WaitForSeconds(_RECYCLE_DELTA);
  for (;;) {
    // Walked from the end so that erasing entry i does not move the entries still to be visited.
    for (std::size_t i = needRemoveDecoList.size(); i-- > 0;) {
      TerrainDecoBase* deco = needRemoveDecoList[i].get();
      if (deco == nullptr) {
        needRemoveDecoList.erase(needRemoveDecoList.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (deco->UpdateAlpha(_RECYCLE_DELTAALPHA)) {
        deco->Recycle();
        needRemoveDecoList.erase(needRemoveDecoList.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    co_await engine::WaitForSeconds(_RECYCLE_DELTA);
  }
}

// --- factories ---

engine::GameObject* TerrainManager::CreateFullGridMesh(const std::shared_ptr<engine::Material>& mat,
                                                       const std::array<engine::Vector2, 4>& uvs) {
  TerrainPools* pools = cacheManager();
  engine::GameObject* quad = pools ? pools->CreateFullGridMesh() : nullptr;
  if (quad == nullptr) return nullptr;
  if (auto* r = quad->GetComponent<engine::Renderer>()) r->set_sharedMaterial(mat);
  if (auto* f = quad->GetComponent<engine::MeshFilter>(); f != nullptr && f->sharedMesh)
    f->sharedMesh->set_uv(std::vector<engine::Vector2>(uvs.begin(), uvs.end()));
  return quad;
}

engine::GameObject* TerrainManager::CreateHighLowGridMesh(std::uint32_t showData, const TerrainTheme& theme,
                                                          std::int32_t gridX, std::int32_t gridZ,
                                                          std::uint32_t sideIndex) {
  if (showData == 0) {
    // The texture coordinates are the map coordinates: cell (4, 7) spans 4 to 5 and 7 to 8, and
    // its right neighbour starts at 5, so the texture coordinates run on across cells.
    const auto x = static_cast<float>(gridX), z = static_cast<float>(gridZ);
    return CreateFullGridMesh(theme.fullGridMat, {{{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}}});
  }
  if (!theme.highLowPrefabMap) return nullptr;
  auto it = theme.highLowPrefabMap->find(showData);
  if (it == theme.highLowPrefabMap->end() || sideIndex >= it->second.size()) return nullptr;
  engine::GameObject* variant = it->second[sideIndex].get();
  return variant ? engine::Instantiate(variant) : nullptr;
}

engine::GameObject* TerrainManager::CreateSlopeGrid(std::uint32_t autoData, const TerrainTheme& theme) {
  std::uint32_t key = autoData;
  // Two shapes have a second variant under ten times their key: at random, 12 becomes 120 and 3
  // becomes 30. If the map has no entry for the chosen key, the result is null; the plain key is
  // not tried instead.
  if ((autoData == 12 || autoData == 3) && TerrainUtils::RandomBool()) key = autoData * 10;
  if (!theme.slopePrefabMap) return nullptr;
  auto it = theme.slopePrefabMap->find(key);
  engine::GameObject* mesh = it == theme.slopePrefabMap->end() ? nullptr : it->second.get();
  return mesh ? engine::Instantiate(mesh) : nullptr;
}

engine::GameObject* TerrainManager::CreateWaterGrid() {
  TerrainResManager* res = TerrainResManager::Instance();
  return CreateFullGridMesh(res ? res->WaterMaterial : nullptr, TerrainUtils::DefaultUVs);
}

engine::GameObject* TerrainManager::CreateWaterEffectObject() {
  TerrainResManager* res = TerrainResManager::Instance();
  std::shared_ptr<engine::ObjectGraph> graph = res && res->WaterEffect ? res->WaterEffect->graph() : nullptr;
  if (!graph) return nullptr;
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  return engine::Instantiate(*graph, options);
}

engine::GameObject* TerrainManager::CreateWaterEffect_Center(engine::Transform* parent,
                                                             std::uint32_t showData) {
  TerrainResManager* res = TerrainResManager::Instance();
  return CreateWaterEffect_Center(parent, showData, res ? res->stageIndex : 0);
}

namespace {

engine::GameObject* Attach(engine::GameObject* effect, engine::Transform* parent) {
  TerrainUtils::AddToParent(effect->transform(), parent);
  return effect;
}

}  // namespace

engine::GameObject* TerrainManager::CreateWaterEffect_Center(engine::Transform* parent,
                                                             std::uint32_t showData,
                                                             std::int32_t stageIndex) {
  // A stage other than 0 or 1 gets rate 0.
  const float rate =
      stageIndex >= 0 && stageIndex < 2 ? WaterEffectRates[static_cast<std::size_t>(stageIndex)] : 0;
  // Drawn before showData is tested, so the random call is made whatever the cell's shape is.
  const bool drawn = TerrainUtils::RandomBool(rate);
  if (showData != 0 || !drawn) return nullptr;
  TerrainPools* pools = cacheManager();
  engine::GameObject* effect = pools ? pools->CreateWaterEffect() : nullptr;
  if (effect == nullptr) effect = CreateWaterEffectObject();
  if (effect == nullptr) return nullptr;
  Attach(effect, parent);
  effect->transform()->set_localEulerAngles({0, 45, 0});
  effect->transform()->set_localPosition({0, 0, 0});
  effect->SetActive(true);
  return effect;
}

TerrainManager::WavePlacement TerrainManager::WavePlacementFor(std::uint32_t showData) {
  // An offset along one axis is e = 0.65; a diagonal one is half of that, d = 0.325, on both axes.
  // So 5 turns the effect 90 degrees and moves it to x = -0.65, while 1 turns it 45 degrees and
  // moves it to (-0.325, 0, -0.325).
  constexpr float d = 0.325f, e = 0.65f;
  switch (showData) {
    case 1:
    case 7: return {true, 45, {-d, 0, -d}};
    case 2:
    case 11: return {true, -45, {d, 0, -d}};
    case 3: return {false, 0, {0, 0, -e}};
    case 4:
    case 13: return {true, 135, {-d, 0, d}};
    case 5: return {true, 90, {-e, 0, 0}};
    case 8:
    case 14: return {true, -135, {d, 0, d}};
    case 10: return {true, -90, {e, 0, 0}};
    case 12: return {true, 180, {0, 0, 0}};
    default: return {false, 0, {0, 0, 0}};
  }
}

engine::GameObject* TerrainManager::CreateWaterEffect_Wave(engine::Transform* parent,
                                                           std::uint32_t showData) {
  // The draw comes first, so it is made for shapes 0, 6 and 9 too, although they get no wave.
  if (!TerrainUtils::RandomBool(0.35f)) return nullptr;
  if (showData == 0 || showData == 6 || showData == 9) return nullptr;
  TerrainPools* pools = cacheManager();
  engine::GameObject* effect = pools ? pools->CreateWaterEffect() : nullptr;
  if (effect == nullptr) effect = CreateWaterEffectObject();
  if (effect == nullptr) return nullptr;
  Attach(effect, parent);
  const WavePlacement place = WavePlacementFor(showData);
  // When turns is false, as for shape 3, the effect keeps the rotation it has after being
  // attached; only its position is set.
  if (place.turns) effect->transform()->set_localEulerAngles({0, place.rotationY, 0});
  effect->transform()->set_localPosition(place.position);
  effect->SetActive(true);
  return effect;
}
