/*
 * Lets a test build terrain tiles from pools without the real terrain manager. Start must run
 * first: it loads the resources, installs a map filled with ground words, and links the stub
 * manager and the pools to one another. A test then writes cell words with SetCell and calls
 * Build, which takes a tile from the pools and updates it for its cell. The stub's factories draw
 * quads and effects from those same pools and count what they hand out, so a test can tell reuse
 * from creation.
 */
#pragma once
// Tiles and pools over real content: the terrain resources of TerrainResFixture, the sample pool
// template "TerrainCache.prefab" (from content/), a current map whose cells the test writes, and a
// stub terrain manager whose factories copy the themes' variants as the real manager does.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/bundle_asset_resolver.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "support/temp_dir.h"
#include "support/terrain_res_fixture.h"
#include "worldmap/terrain_auto_grid.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_tile_factory.h"
#include "worldmap/terrain_utils.h"

namespace terraintest {

class StubTerrainManager : public engine::MonoBehaviour, public TerrainTileFactory {
 public:
  engine::GameObject* CreateHighLowGridMesh(std::uint32_t showData, const TerrainTheme& theme,
                                            std::int32_t gridX, std::int32_t gridZ,
                                            std::uint32_t sideIndex) override {
    // A non-zero code is copied straight from the theme's variants and so counts as made; zero
    // means a full quad, which goes through the pool below.
    if (showData != 0) {
      ++made;
      return engine::Instantiate(theme.highLowPrefabMap->at(showData).at(sideIndex).get());
    }
    // The cache is checked before the quad is taken, because taking one may change it; an empty
    // cache means the quad has to be made.
    if (pools->fullGridCache.empty()) ++made;
    engine::GameObject* quad = pools->CreateFulllGridMesh();
    quad->GetComponent<engine::Renderer>()->set_sharedMaterial(theme.fullGridMat);
    // The uvs are in grid units: cell (3, 5) gets corners (3, 5), (4, 5), (3, 6) and (4, 6), so
    // neighbouring quads agree along their common edge. They are set on each call because a pooled
    // quad may still carry another cell's values.
    const auto x = static_cast<float>(gridX), z = static_cast<float>(gridZ);
    quad->GetComponent<engine::MeshFilter>()->sharedMesh->set_uv(
        {{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}});
    return quad;
  }
  engine::GameObject* CreateSlopeGrid(std::uint32_t autoData, const TerrainTheme& theme) override {
    // No slope pool is consulted here, so each call counts as a piece made.
    ++made;
    return engine::Instantiate(theme.slopePrefabMap->at(autoData).get());
  }
  engine::GameObject* CreateWaterGrid() override {
    if (pools->fullGridCache.empty()) ++made;
    engine::GameObject* quad = pools->CreateFulllGridMesh();
    quad->GetComponent<engine::Renderer>()->set_sharedMaterial(TerrainResManager::Instance()->WaterMaterial);
    return quad;
  }
  engine::GameObject* CreateWaterEffect_Center(engine::Transform* parent, std::uint32_t showData) override {
    // A cell with any other code gets null, and the effects count stays as it was.
    return showData == 0 ? Effect(parent) : nullptr;
  }
  engine::GameObject* CreateWaterEffect_Wave(engine::Transform* parent, std::uint32_t) override {
    return Effect(parent);
  }
  engine::GameObject* DecoRoot() override { return decoRoot.get(); }

  // Takes an effect from the pool and falls back to a new copy of the loaded template when the
  // pool returns null. Both paths then meet, so a reused effect and a new one leave here attached
  // to the parent and active.
  engine::GameObject* Effect(engine::Transform* parent) {
    ++effects;
    engine::GameObject* e = pools->CreateWaterEffect();
    if (e == nullptr) {
      engine::InstantiateOptions o;
      o.resolver = &engine::BundleAssetResolver::Shared();
      e = engine::Instantiate(*TerrainResManager::Instance()->WaterEffect->graph(), o);
    }
    TerrainUtils::AddToParent(e->transform(), parent);
    e->SetActive(true);
    return e;
  }

  // Start sets this once the pool object exists. The factories that use it don't check for null,
  // so they must not be called earlier.
  TerrainCacheManager* pools = nullptr;
  engine::Ref<engine::GameObject> decoRoot;
  int made = 0;  // pieces made, not taken from a pool
  // Counts effects handed out, whether pooled or new, unlike made.
  int effects = 0;
};

class TerrainTileFixture : public TerrainResFixture {
 protected:
  // The base constructor has already filled "terrain_p", so these entries are appended to it.
  // Paths and payloads are parallel lists and must grow together. Load runs later, from Start, and
  // so sees them.
  TerrainTileFixture() {
    Bundle& meshes = bundles["terrain_p"];
    meshes.paths.push_back("Assets/HotRes/Terrain/TerrainCache.prefab");
    meshes.payloads.push_back(testsupport::ReadFile(std::string(TORVIK_SOURCE_DIR) +
                                                    "/content/bundles/terrain_p/TerrainCache.prefab"));
    for (const char* layer : {"mat_groundLayer_1.mat", "mat_groundLayer_2.mat"}) {
      meshes.paths.push_back(std::string("Assets/") + layer);  // as the sample template names them
      meshes.payloads.push_back(testsupport::MaterialJson());
    }
    // A fixed seed makes the random choices repeat from run to run.
    TerrainUtils::SeedRandom(5);
  }
  // The current map and these sizes are static and outlive the fixture, so they are put back here
  // to keep one test's values out of the next.
  ~TerrainTileFixture() override {
    TerrainMapData::ResetForTests();
    TerrainUtils::MapRowSize = TerrainUtils::MapColSize = 1200;
    TerrainUtils::RecycleCapacityFactor = 1.0f;
  }

  // Loads the resources, makes the map current (every cell flat ground) and the pool object with
  // a stub manager, as the terrain manager does when it is created.
  void Start(std::int32_t rows = 8, std::int32_t cols = 8) {
    // Loading comes first because the pool template is fetched below through the catalogue that
    // Load makes current. The cell count is multiplied as 32-bit integers before the cast, so rows
    // * cols must fit; the default 8 x 8 gives 64 words.
    Load();
    TerrainMapData::SetCurrentMapData(std::make_shared<TerrainMapData>(
        rows, cols, std::vector<std::uint32_t>(static_cast<std::size_t>(rows * cols), Ground())));
    managerObject = engine::GameObject::Create("TerrainManager");
    stub = managerObject->AddComponent<StubTerrainManager>();
    tileRoot = engine::GameObject::Create("autoGridRoot");
    stub->decoRoot = engine::GameObject::Create("decoRoot");
    auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>("TerrainCache.prefab",
                                                                       engine::AssetKind::Prefab);
    engine::InstantiateOptions o;
    o.resolver = &engine::BundleAssetResolver::Shared();
    poolObject = engine::Instantiate(*asset->graph(), o);
    engine::DontDestroyOnLoad(poolObject);
    pools = poolObject->GetComponent<TerrainCacheManager>();
    // The link goes both ways: the pools learn their manager and tile root, and the stub learns
    // the pools its factories draw from.
    pools->SetManager(stub, tileRoot);
    stub->pools = pools;
  }

  // Starting from zero leaves the fields other than the type at 0.
  static std::uint32_t Ground() {
    std::uint32_t w = 0;
    TerrainMapData::_DES_TERRAIN_TYPE.Set(w, static_cast<std::uint32_t>(TerrainType::eGround));
    return w;
  }
  // The word of a tile cell: type, corner code, theme, and for slopes direction and level.
  static std::uint32_t Cell(TerrainType type, std::uint32_t autoData, std::uint32_t theme = 0,
                            std::uint32_t slopeDir = 0, bool slopeHigh = false, bool water = false,
                            std::uint32_t side = 0) {
    std::uint32_t w = 0;
    TerrainMapData::_DES_TERRAIN_TYPE.Set(w, static_cast<std::uint32_t>(type));
    TerrainMapData::_DES_DATA.Set(w, autoData);
    TerrainMapData::_DES_THEME.Set(w, theme);
    TerrainMapData::_DES_SLOPEDIR.Set(w, slopeDir);
    TerrainMapData::_DES_SLOPEHIGHLOW.Set(w, slopeHigh ? 1 : 0);
    TerrainMapData::_DES_LOWTYPE.Set(w, water ? 1 : 0);
    TerrainMapData::_DES_HIGHLOW_SIDETYPE.Set(w, side);
    return w;
  }
  // Writes into the current map, so Start must have run; write the cell before calling Build for
  // it.
  static void SetCell(std::int32_t x, std::int32_t z, std::uint32_t word) {
    (*TerrainMapData::Data())(x, z) = word;
  }

  // A tile from the pools, built for the cell as the manager's pass does.
  TerrainAutoGrid* Build(std::int32_t x, std::int32_t z) {
    // The tile must know its cell before UpdateSelf builds it.
    TerrainAutoGrid* tile = pools->CreateAutoGrid();
    tile->SetGridXZ(x, z);
    tile->UpdateSelf();
    return tile;
  }

  engine::GameObject* managerObject = nullptr;
  StubTerrainManager* stub = nullptr;
  engine::GameObject* tileRoot = nullptr;
  engine::GameObject* poolObject = nullptr;
  TerrainCacheManager* pools = nullptr;
};

}  // namespace terraintest
