/*
 * Gives a terrain mesh component its own dynamic mesh and destroys that mesh with the component.
 * Initiate must run first: it stores the view that view() hands out, then calls OnInitiated for
 * derived setup. PrepareVertices empties the mesh and notes the view's position before a rebuild.
 */
#include "worldmap/terrain_dynamic_mesh.h"

#include <stdexcept>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "worldmap/my_terrain.h"

ENGINE_REGISTER_TYPE(TerrainDynamicMesh, "TerrainDynamicMesh", engine::MonoBehaviour, )

void TerrainDynamicMesh::Initiate(MyTerrain* owner) {
  terrain = owner;
  meshFilter = gameObject()->GetComponent<engine::MeshFilter>();
  meshRenderer = gameObject()->GetComponent<engine::Renderer>();
  if (!meshFilter)
    throw std::runtime_error(gameObject()->name() + " has no mesh filter for the terrain mesh");
  if (mesh) engine::Object::DestroyImmediate(mesh.get());
  mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  // A window of up to 1,024 cells a side has more corners than 16-bit indices reach.
  mesh->set_indexFormat(engine::IndexFormat::UInt32);
  meshFilter->sharedMesh = mesh;
  OnInitiated();
}

void TerrainDynamicMesh::PrepareVertices() {
  if (mesh) mesh->Clear();
  position = view().transform()->position();
}

void TerrainDynamicMesh::AddTriangle(std::vector<std::int32_t>& list) {
  // With indexes {0, 1, 2, 3} this appends 0, 2, 1, 1, 2, 3. TerrainGroundMesh reads the corners
  // back from places 0, 3, 4 and 5, so the order must stay.
  list.insert(list.end(), {indexes[0], indexes[2], indexes[1], indexes[1], indexes[2], indexes[3]});
}

MyTerrain& TerrainDynamicMesh::view() const {
  MyTerrain* t = terrain.get();
  if (t == nullptr) throw std::runtime_error("terrain mesh used before its view initiated it");
  return *t;
}

void TerrainDynamicMesh::OnDestroy() {
  std::shared_ptr<engine::Mesh> own = std::move(mesh);
  mesh.reset();
  if (engine::MeshFilter* filter = meshFilter.get()) {
    std::shared_ptr<engine::Mesh> shown = std::move(filter->sharedMesh);
    filter->sharedMesh.reset();
    // A different mesh found in the filter goes too; the comparison keeps own from being destroyed
    // twice.
    if (shown && shown != own) engine::Object::DestroyImmediate(shown.get());
  }
  if (own) engine::Object::DestroyImmediate(own.get());
}
