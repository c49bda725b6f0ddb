/*
 * Draws the ground by building its vertices once in window coordinates and then, on each move,
 * only re-sorting the quads and recolouring them. Initiate comes first, then InitiateMesh once the
 * view has its spans, then MoveTo, which takes the new position and calls RefreshSelf. The
 * triangles list stays the master list of quads; triangleList_0 and triangleList_1 are refilled
 * from it on each refresh.
 */
#include "worldmap/terrain_ground_mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/truncate_to_int.h"
#include "platform/scene/type_registry.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_map_data.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainGroundMesh, "TerrainGroundMesh", TerrainDynamicMesh, )

void TerrainGroundMesh::OnInitiated() {
  const MyTerrain& t = view();
  left = -t.offsetX;
  top = -t.offsetZ;
  mesh->MarkDynamic();
}

void TerrainGroundMesh::InitiateMesh() {
  const MyTerrain& t = view();
  if (!t.visibleSubs) throw std::runtime_error("the ground mesh is built from the view's spans, made first");
  mesh->Clear();
  vertices.clear();
  triangles.clear();
  verticesIndex.clear();
  colorList.clear();
  vIndex = 0;
  // The keys' stride must exceed the window's corner columns, or a map narrower than the window
  // would merge corners of different rows.
  maxColumns = std::max(t.configWidth, t.screenGridCount + 1);
  const auto& spans = *t.visibleSubs;
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(spans.size()); ++r) {
    const auto [first, last] = spans[static_cast<std::size_t>(r)];
    for (std::int32_t c = first; c < last; ++c) {
      indexes = {Set(c, r, verticesIndex), Set(c + 1, r, verticesIndex), Set(c, r + 1, verticesIndex),
                 Set(c + 1, r + 1, verticesIndex)};
      AddTriangle(triangles);
    }
  }
  mesh->set_vertices(vertices);
  mesh->set_subMeshCount(2);
  gridCount = static_cast<std::int32_t>(triangles.size() / 6);
}

std::int32_t TerrainGroundMesh::Set(std::int32_t column, std::int32_t row,
                                    std::unordered_map<std::int32_t, std::int32_t>& index) {
  // With maxColumns 21, corner (20, 0) has key 20 and corner (0, 1) has key 21; a stride of 20
  // would make the two collide.
  const std::int32_t key = column + row * maxColumns;
  auto [it, made] = index.try_emplace(key, vIndex);
  if (made) {
    vertices.push_back({static_cast<float>(column + left), 0, static_cast<float>(row + top)});
    colorList.push_back(engine::Color::white());
    ++vIndex;
  }
  return it->second;
}

void TerrainGroundMesh::MoveTo() {
  // The base PrepareVertices is not called here: it would clear the mesh, whose vertices only
  // InitiateMesh uploads.
  position = view().transform()->position();
  RefreshSelf();
}

std::int32_t TerrainGroundMesh::GetLeftGrid(float x) const {
  // Set placed column c at x = c + left, so subtracting left gives c back, and the view's leftGrid
  // turns it into a map column.
  return view().leftGrid + TorvikHot::TruncateToInt32(x - static_cast<float>(left));
}

std::int32_t TerrainGroundMesh::GetTopGrid(float z) const {
  return view().topGrid + TorvikHot::TruncateToInt32(z - static_cast<float>(top));
}

void TerrainGroundMesh::RefreshSelf() {
  MyTerrain& t = view();
  TerrainCellPass* pass = t.manager;
  triangleList_0.clear();
  triangleList_1.clear();
  for (std::int32_t q = 0; q < gridCount; ++q) {
    const std::size_t base = static_cast<std::size_t>(q) * 6;
    const engine::Vector3 p = vertices[static_cast<std::size_t>(triangles[base])];
    const std::int32_t gx = GetLeftGrid(p.x);
    const std::int32_t gz = GetTopGrid(p.z);
    const bool inside = TerrainUtils::IsGridInAllRange(static_cast<float>(gx), static_cast<float>(gz), 0);
    if (!inside || !TerrainMapData::IsBlockHollow(gx, gz)) {
      // Undoes AddTriangle: places 0, 3, 4 and 5 of a quad's six hold its four corners in the
      // order of indexes.
      indexes = {triangles[base], triangles[base + 3], triangles[base + 4], triangles[base + 5]};
      const float alpha = TerrainUtils::GetGroundAlpha(position.x + p.x, position.z + p.z);
      // A ground alpha of 0.4 gives a vertex alpha of 0.6; from about 0.67 up, on either side of
      // zero, it is 1.
      const engine::Color colour{1, 1, 1, std::min(1.0f, std::fabs(alpha) * 1.5f)};
      // Neighbouring quads share vertices, so a corner ends with the colour of the last quad that
      // wrote it.
      for (std::int32_t v : indexes) colorList[static_cast<std::size_t>(v)] = colour;
      bool valid0 = false, valid1 = false;
      TerrainUtils::ValidGroundIndex(alpha, valid0, valid1);
      if (valid0) AddTriangle(triangleList_0);
      if (valid1) AddTriangle(triangleList_1);
    }
    if (!inside) continue;
    if (pass != nullptr && t.IsGroundValidInTrape(static_cast<float>(gx), static_cast<float>(gz)))
      pass->UpdateGridXZ(gx, gz);
  }
  mesh->SetTriangles(triangleList_0, 0);
  mesh->SetTriangles(triangleList_1, 1);
  mesh->set_colors(colorList);
  if (pass != nullptr) pass->Refresh();
}
