#pragma once
// What a terrain view and its meshes ask of the terrain manager: the ground mesh reports every
// visible cell of a refresh and then closes the pass; the build grid asks which cells take
// buildings. TerrainManager implements it; tests and benchmarks put a stub in its place.
#include <cstdint>

class TerrainCellPass {
 public:
  // One visible cell inside the map and the view's ground trapezoid, in the mesh's quad order.
  virtual void UpdateGridXZ(std::int32_t gridX, std::int32_t gridZ) = 0;
  // Ends the pass begun by the first UpdateGridXZ since the last Refresh.
  virtual void Refresh() = 0;
  virtual bool IsGridXZCanBuild(std::int32_t x, std::int32_t z) = 0;

 protected:
  ~TerrainCellPass() = default;
};
