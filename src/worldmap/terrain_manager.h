#pragma once
// The one controller of the world-map terrain in a scene. It holds the three terrain views
// (normal, wild, expedition), of which the scripts show one; every refresh of the shown view's
// ground reports the visible cells, and the manager keeps, makes or recycles one tile per
// non-ground cell and one decoration per visible decoration, double-buffered by cell so that a
// tile that stays on screen is neither rebuilt nor moved. It also fades decorations out on the
// scripts' order, answers their cell queries, switches the pools with the big map and offers the
// factories a tile builds its pieces with. Every query reads the current map.
//
//   manager->InitMap(1200, 400, 0, 10, 64, 0.5f);   // starts `terrain`
//   manager->ShowMap_Normal();
//   terrain->MoveTo(x, z);                          // after the frame: one pass
//
// A cell that fails during a pass (a decoration id without a record, a cell outside the map) is
// skipped with a log line; a pass always ends with Refresh, so the buffers of the pass under
// way are empty between passes. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/lua_behaviour.h"
#include "platform/assets/asset.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_cell_pass.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_pass_objects.h"
#include "worldmap/terrain_tile_factory.h"

namespace engine {
class Material;
}

class TerrainManager : public LuaBehaviour, public TerrainCellPass, public TerrainTileFactory {
 public:
  static constexpr float _RECYCLE_DELTA = 0.05f;
  static constexpr float _RECYCLE_DELTAALPHA = _RECYCLE_DELTA * 4;
  static inline std::array<float, 2> WaterEffectRates = {0.35f, 0.2f};
  static constexpr const char* kCacheTemplate = "TerrainCache.prefab";

  // Where the pool object comes from. The default copies the template "TerrainCache.prefab"
  // through the asset front door; none when it is missing.
  struct Services {
    std::function<engine::GameObject*()> makeCacheObject;
  };
  static void SetServices(Services services);  // empty members keep their defaults
  static void ResetServices();

  // Tiles by key, in the order they joined (the order they are built and recycled in).
  class TileBuffer {
   public:
    TerrainTileBase* Find(std::int32_t key) const;
    // Takes the tile out; null when it is not held.
    TerrainTileBase* Take(std::int32_t key);
    void Put(std::int32_t key, TerrainTileBase* tile);
    void Clear();
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    template <class F>
    void ForEach(F&& f) const {
      for (const auto& [key, tile] : entries_)
        if (TerrainTileBase* t = tile.get(); t != nullptr && index_.count(key)) f(key, t);
    }

   private:
    std::vector<std::pair<std::int32_t, engine::Ref<TerrainTileBase>>> entries_;
    std::unordered_map<std::int32_t, std::size_t> index_;
  };

  // Set in the scene.
  engine::Ref<MyTerrain> terrain, terrain_wild, terrain_expeNew;
  engine::Ref<engine::GameObject> autoGridRoot;
  std::shared_ptr<engine::Asset> autoGridPrefab;  // the scripts' own; the terrain does not read it
  engine::Ref<engine::GameObject> decoRoot;

  TileBuffer autoGrids, autoGrids_2;
  std::vector<engine::Ref<TerrainDecoBase>> decoList, decoList_2;
  std::unordered_map<std::int32_t, engine::Ref<TerrainDecoBase>> grid2Decos;
  std::vector<engine::Ref<TerrainDecoBase>> needRemoveDecoList;
  std::int32_t tempDecoIndex = -1;
  std::unordered_set<std::int32_t> noDecoGrids;

  static std::int32_t TileKey(std::int32_t gridX, std::int32_t gridZ) { return gridZ | (gridX << 16); }

  void InitMap(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
               std::int32_t margin, std::int32_t screenGridCount, float offsetScale);
  void InitMap_Wild(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                    std::int32_t margin, std::int32_t screenGridCount, float offsetScale);
  void InitMap_ExpeNew(std::int32_t mapSize, std::int32_t kingdomSize, std::int32_t blackAreaSize,
                       std::int32_t margin, std::int32_t screenGridCount, float offsetScale);
  void ShowMap_Normal();
  void ShowMap_Wild();
  void ShowMap_ExpeNew();
  void ToBigMap(bool toBigMap);
  // The pool component's object (null while there is none).
  engine::GameObject* GetCacheManager() const;
  TerrainPools* cacheManager() const;
  void AddFadeOutDecos(const std::vector<std::int32_t>& gridIndexArray);
  void FadeOutDeco(std::int32_t gridX, std::int32_t gridZ);
  // Recycles every tile of the last pass; decorations stay.
  void Clear();

  static TerrainType GetTerrainType(std::int32_t gridX, std::int32_t gridZ);
  static bool IsGridXZEmpty(std::int32_t x, std::int32_t z);
  static bool IsGridXZCanPass(std::int32_t x, std::int32_t z);
  bool IsGridXZCanBuild(std::int32_t x, std::int32_t z) override;
  static bool IsRectValid(std::int32_t gridX, std::int32_t gridZ, std::int32_t width, std::int32_t height);

  // The pass.
  void UpdateGridXZ(std::int32_t gridX, std::int32_t gridZ) override;
  void Refresh() override;

  // For the tiles.
  TerrainTileBase* CreateAutoGrid(std::int32_t gridX, std::int32_t gridZ);
  void RecycleAutoGrid(TerrainTileBase* tile);
  // A pooled unit quad showing mat, its four UVs in the quad's vertex order (-0.5, -0.5),
  // (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5). Null without pools.
  engine::GameObject* CreateFullGridMesh(const std::shared_ptr<engine::Material>& mat,
                                         const std::array<engine::Vector2, 4>& uvs);
  // showData != 0: a copy of the theme's cliff-edge variant [showData][sideIndex] (null when that
  // variant was not loaded); 0: a full-grid quad with the theme's ground material and the cell's
  // UVs, so that the ground texture runs on in world cells.
  engine::GameObject* CreateHighLowGridMesh(std::uint32_t showData, const TerrainTheme& theme,
                                            std::int32_t gridX, std::int32_t gridZ,
                                            std::uint32_t sideIndex) override;
  // A copy of the theme's slope mesh of that code; codes 12 and 3 take their second variant (the
  // code times ten) half of the time. Null when the mesh was not loaded.
  engine::GameObject* CreateSlopeGrid(std::uint32_t autoData, const TerrainTheme& theme) override;
  // A full-grid quad with the current stage's water material and the default UVs.
  engine::GameObject* CreateWaterGrid() override;
  // A new copy of the current stage's water effect, activated by the caller; none when the
  // stage has no effect template.
  engine::GameObject* CreateWaterEffectObject();
  // The centre effect of a water cell (stages 0 and 1), drawn with the stage's chance; the
  // two-argument form reads the stage from the terrain resources.
  engine::GameObject* CreateWaterEffect_Center(engine::Transform* parent, std::uint32_t showData) override;
  engine::GameObject* CreateWaterEffect_Center(engine::Transform* parent, std::uint32_t showData,
                                               std::int32_t stageIndex);
  // The wave effect along a water cell's shore (stage 2).
  engine::GameObject* CreateWaterEffect_Wave(engine::Transform* parent, std::uint32_t showData) override;
  // Where a wave effect of that shape sits: whether it turns, its turn and local position.
  struct WavePlacement {
    bool turns = false;
    float rotationY = 0;
    engine::Vector3 position;
  };
  static WavePlacement WavePlacementFor(std::uint32_t showData);
  engine::GameObject* DecoRoot() override { return decoRoot.get(); }

  TerrainDecoBase* GetDeco(std::int32_t gridX, std::int32_t gridZ);
  static bool IsAutoGridValid(std::uint32_t data) {
    return TerrainMapData::GetTerrainType(data) != TerrainType::eGround;
  }
  bool IsDecoValid(std::uint32_t data, std::int32_t key) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task FadeDecos();
  void PassCell(std::int32_t gridX, std::int32_t gridZ);
  void ForEachView(const std::function<void(MyTerrain&)>& f) const;

  engine::Ref<engine::Component> cacheComponent_;
  TerrainPools* pools_ = nullptr;
  engine::Coroutine fadeTask_;
};
