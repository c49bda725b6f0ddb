#pragma once
// The ground under a terrain view's window: one quad per cell of the view's per-row spans, built
// once, in two blended layers (sub-meshes) chosen per cell by the Perlin ground alpha. Every
// refresh re-splits the quads between the layers, recolours the vertices (the alpha blends the
// layers) and reports each visible cell to the terrain manager, which keeps its tiles in step and
// closes the pass. Cells outside the map keep their ground and are never reported; hollow cells
// inside it show no ground but are reported.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "worldmap/terrain_dynamic_mesh.h"

class TerrainGroundMesh : public TerrainDynamicMesh {
 public:
  std::int32_t left = 0, top = 0;  // local position of window column 0 and row 0
  std::int32_t maxColumns = 0;     // stride of the vertex keys
  std::int32_t gridCount = 0;      // quads
  std::vector<engine::Color> colorList;
  std::vector<std::int32_t> triangleList_0, triangleList_1;
  std::unordered_map<std::int32_t, std::int32_t> verticesIndex;

  // Builds the quads from the view's spans (the view makes them first).
  void InitiateMesh();
  void MoveTo() override;
  void RefreshSelf();
  // The vertex of window corner (column, row), made on first use.
  std::int32_t Set(std::int32_t column, std::int32_t row,
                   std::unordered_map<std::int32_t, std::int32_t>& index);
  std::int32_t GetLeftGrid(float x) const;
  std::int32_t GetTopGrid(float z) const;

 protected:
  void OnInitiated() override;
};
