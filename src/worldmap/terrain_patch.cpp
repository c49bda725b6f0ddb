/*
 * Turns the shared flat geometry of a tile's code into the meshes that one patch object shows.
 * Both patch kinds make empty meshes in Initiate and hand them to their mesh filters, so Initiate
 * has to run before CreatePatch, which returns early without them. A high patch is filled a single
 * time; a ground patch keeps its vertices but sorts its pieces into two layers at each build,
 * because the blend follows the tile's world position. OnDestroy detaches the meshes from the
 * filters and destroys them.
 */
#include "worldmap/terrain_patch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "worldmap/terrain_auto_grid.h"
#include "worldmap/terrain_res_manager.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainPatch_Base, "TerrainPatch_Base", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(TerrainPatch_HighLow, "TerrainPatch_HighLow", TerrainPatch_Base, )
ENGINE_REGISTER_TYPE(TerrainPatch_Ground, "TerrainPatch_Ground", TerrainPatch_Base, )

namespace {

// The reference points into the manager's cache, so callers share it and own nothing. A missing
// manager throws; a code without pieces gives empty geometry, not null.
const TerrainPatchMeshData& PatchOf(std::uint32_t code) {
  TerrainResManager* res = TerrainResManager::Instance();
  if (res == nullptr) throw std::logic_error("no TerrainResManager for patch " + std::to_string(code));
  return *res->GetPatch_High(code);
}

std::string PatchName(std::uint32_t code) { return "patch_showData : " + std::to_string(code); }

void DestroyMesh(std::shared_ptr<engine::Mesh>& mesh) {
  if (mesh) engine::Object::DestroyImmediate(mesh.get());
  mesh.reset();
}

}  // namespace

// ---------------------------------------------------------------- high patch

void TerrainPatch_HighLow::Initiate() {
  meshFilter = GetComponent<engine::MeshFilter>();
  meshRender = GetComponent<engine::MeshRenderer>();
  mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  // The filter and the patch hold the same mesh object, so what CreatePatch writes later shows
  // without assigning it again.
  if (meshFilter) meshFilter->sharedMesh = mesh;
}

void TerrainPatch_HighLow::CreatePatch() {
  if (!isNew || !autoGrid || !mesh) return;
  const std::uint32_t code = autoGrid->showData;
  const TerrainPatchMeshData& d = PatchOf(code);
  mesh->set_vertices(d.vertexArray);
  mesh->set_triangles(d.indexArray);
  mesh->set_normals(d.normalArray);
  // Has to follow set_triangles, since normals are recalculated from the triangles.
  mesh->RecalculateNormals();
  showData = code;
  gameObject()->set_name(PatchName(code));
  isNew = false;
}

void TerrainPatch_HighLow::SetMaterial(std::shared_ptr<engine::Material> mat) {
  if (meshRender) meshRender->set_sharedMaterial(std::move(mat));
}

void TerrainPatch_HighLow::OnDestroy() {
  if (!meshFilter) return;
  std::shared_ptr<engine::Mesh> shown = std::move(meshFilter->sharedMesh);
  meshFilter->sharedMesh.reset();
  // When the filter still showed the patch's own mesh, this is skipped so that the mesh is
  // destroyed once, by the next line.
  if (shown != mesh) DestroyMesh(shown);
  DestroyMesh(mesh);
}

// ---------------------------------------------------------------- ground patch

void TerrainPatch_Ground::Initiate() {
  auto filterOf = [this](const char* child) -> engine::MeshFilter* {
    engine::Transform* t = transform()->Find(child);
    return t ? t->gameObject()->GetComponent<engine::MeshFilter>() : nullptr;
  };
  meshFilter_0 = filterOf("patch_1");
  meshFilter_1 = filterOf("patch_2");
  mesh_0 = std::make_shared<engine::Mesh>();
  mesh_1 = std::make_shared<engine::Mesh>();
  mesh_0->MarkDynamic();
  mesh_1->MarkDynamic();
  if (meshFilter_0) meshFilter_0->sharedMesh = mesh_0;
  if (meshFilter_1) meshFilter_1->sharedMesh = mesh_1;
}

void TerrainPatch_Ground::AddRectangleToIndex(const std::vector<int>& fromList, int index,
                                              std::vector<int>& toList) {
  // The indices are copied unshifted: both layer meshes carry the full vertex list, so an index
  // means the same vertex in either.
  toList.insert(toList.end(), fromList.begin() + index, fromList.begin() + index + 6);
}

void TerrainPatch_Ground::AddTriangleToIndex(const std::vector<int>& fromList, int index,
                                             std::vector<int>& toList) {
  toList.insert(toList.end(), fromList.begin() + index, fromList.begin() + index + 3);
}

void TerrainPatch_Ground::CreatePatch() {
  if (!autoGrid || !mesh_0 || !mesh_1) return;
  // Runs at the first build only; later builds reuse this geometry and do not read the tile's code
  // again.
  if (!patchMeshData) {
    const std::uint32_t code = autoGrid->showData;
    patchMeshData =
        TerrainResManager::Instance() ? TerrainResManager::Instance()->GetPatch_High(code) : nullptr;
    if (!patchMeshData) throw std::logic_error("no TerrainResManager for patch " + std::to_string(code));
    // Every piece faces up, so the given normals are the ones a recalculation would give; the
    // meshes have no triangles yet to recalculate them from.
    for (engine::Mesh* m : {mesh_0.get(), mesh_1.get()}) {
      m->Clear();
      m->set_vertices(patchMeshData->vertexArray);
      m->set_normals(patchMeshData->normalArray);
    }
    showData = code;
    gameObject()->set_name(PatchName(code));
  }
  engine::GameObject* layer0 = meshFilter_0 ? meshFilter_0->gameObject() : nullptr;
  engine::GameObject* layer1 = meshFilter_1 ? meshFilter_1->gameObject() : nullptr;
  // Both layers start hidden, so a layer that gets no piece this time stays off and the old
  // triangles in its mesh are not seen.
  if (layer0) layer0->SetActive(false);
  if (layer1) layer1->SetActive(false);
  indexList_0.clear();
  indexList_1.clear();
  worldPosition = autoGrid->transform()->position();

  TerrainPatchMeshData& d = *patchMeshData;
  // v walks the vertices and k the indices, piece by piece. For code 6 the counts are 6, 6, 3, 3,
  // so v starts the pieces at 0, 4, 8, 11 and k at 0, 6, 12, 15.
  int v = 0, k = 0;
  for (const int c : d.indexCountArray) {
    // The first vertex decides for the whole piece: the start corner of a rectangle, the
    // right-angle corner of a triangle.
    const engine::Vector3 first = d.vertexArray[static_cast<std::size_t>(v)];
    const float alpha = TerrainUtils::GetGroundAlpha(worldPosition.x + first.x, worldPosition.z + first.z);
    // The sign of alpha is dropped here: -0.4 gives 0.6, and from about 0.67 in size the result
    // stays at 1.
    const float a = std::min(1.0f, std::fabs(alpha) * 1.5f);
    const int vertices = c == 6 ? 4 : 3;
    // No vertex is shared between pieces, so the loop overwrites the whole shared colour list and
    // leaves nothing of another cell's build.
    for (int i = 0; i < vertices; ++i) d.colorList[static_cast<std::size_t>(v + i)] = {1, 1, 1, a};
    bool valid0 = false, valid1 = false;
    // The two flags are tested separately, so a piece can go to one layer or to both.
    TerrainUtils::ValidGroundIndex(alpha, valid0, valid1);
    if (valid0) {
      c == 6 ? AddRectangleToIndex(d.indexArray, k, indexList_0)
             : AddTriangleToIndex(d.indexArray, k, indexList_0);
    }
    if (valid1) {
      c == 6 ? AddRectangleToIndex(d.indexArray, k, indexList_1)
             : AddTriangleToIndex(d.indexArray, k, indexList_1);
    }
    v += vertices;
    k += c;
  }
  if (!indexList_0.empty()) {
    mesh_0->set_triangles(indexList_0);
    mesh_0->set_colors(d.colorList);
    if (layer0) layer0->SetActive(true);
  }
  if (!indexList_1.empty()) {
    mesh_1->set_triangles(indexList_1);
    mesh_1->set_colors(d.colorList);
    if (layer1) layer1->SetActive(true);
  }
}

void TerrainPatch_Ground::OnDestroy() {
  for (const auto& filter : {meshFilter_0, meshFilter_1}) {
    if (!filter) continue;
    std::shared_ptr<engine::Mesh> shown = std::move(filter->sharedMesh);
    filter->sharedMesh.reset();
    // The shown mesh is compared with both own meshes, so neither is destroyed here and then again
    // below.
    if (shown != mesh_0 && shown != mesh_1) DestroyMesh(shown);
  }
  DestroyMesh(mesh_0);
  DestroyMesh(mesh_1);
}
