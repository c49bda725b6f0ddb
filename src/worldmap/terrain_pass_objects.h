#pragma once
// What the terrain manager's tile pass needs of the objects it keeps, makes and recycles, so that
// the pass is written once against these and the tiles, decorations and pools supply the real
// work: a cell tile (TerrainAutoGrid) is built once when it comes on screen; a decoration
// (TerrainDeco) goes back to its pool or fades; the pool component (TerrainCacheManager) hands
// both out, takes them back and switches with the big map.
#include <cstdint>

#include "platform/scene/mono_behaviour.h"

namespace engine {
class GameObject;
}  // namespace engine

class TerrainManager;

// The tile of one non-ground cell.
class TerrainTileBase : public engine::MonoBehaviour {
 public:
  std::int32_t gridX = 0, gridZ = 0;
  bool needRefresh = false;
  // Builds the tile's pieces for its cell.
  virtual void UpdateSelf() = 0;
};

// One decoration, kept under its root cell.
class TerrainDecoBase : public engine::MonoBehaviour {
 public:
  std::int32_t gridX = 0, gridZ = 0;
  // Back to the pool.
  virtual void Recycle() = 0;
  // Lowers the alpha by delta (never below 0) and applies it; true once fully transparent.
  virtual bool UpdateAlpha(float delta) = 0;
};

// The pools of the terrain objects.
class TerrainPools {
 public:
  // Called once by the manager that made the pool object: tiles go under autoGridRoot.
  virtual void Attach(TerrainManager* manager, engine::GameObject* autoGridRoot) = 0;
  // A tile for the cell (pooled first), gridX/gridZ set and needRefresh true.
  virtual TerrainTileBase* CreateAutoGrid(std::int32_t gridX, std::int32_t gridZ) = 0;
  virtual void RecycleAutoGrid(TerrainTileBase* tile) = 0;
  // The decoration of that record id placed at its root cell (pooled by id first). Throws when
  // the id has no record.
  virtual TerrainDecoBase* CreateDeco(std::int32_t gridX, std::int32_t gridZ, std::uint32_t id) = 0;
  virtual void ToBigMap(bool toBigMap) = 0;
  // An active unit quad, pooled first.
  virtual engine::GameObject* CreateFullGridMesh() = 0;
  // A pooled water effect, or none.
  virtual engine::GameObject* CreateWaterEffect() = 0;

 protected:
  ~TerrainPools() = default;
};
