/*
 * Turns packed polygons into one wall mesh and switches its renderer on and off. Awake creates the
 * mesh and hands it to the filter, InitiateByBytes refills that same mesh, and OnDestroy destroys
 * it. The visibility methods work on the renderer Awake found; without one, Visible is false and
 * set_Visible does nothing.
 */
#include "worldmap/mini_map_boundary.h"

#include <stdexcept>

#include "core/my_packer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

void MiniMap_Boundary::Awake() {
  // A repeated Awake keeps the mesh and its contents and only attaches them to the current filter.
  if (!mesh_) {
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->MarkDynamic();
  }
  if (engine::MeshFilter* f = filter.get()) {
    f->sharedMesh = mesh_;
    render_ = f->GetComponent<engine::Renderer>();
  }
}

void MiniMap_Boundary::InitiateByBytes(const TorvikHot::BoundaryCoroutine::Polygons& bytes) {
  using TorvikHot::BoundaryWalls;
  // Built aside, so that broken input leaves the mesh as it was.
  BoundaryWalls::Lists lists;
  std::vector<engine::Vector2> points;
  for (const auto& entry : bytes) {
    if (!entry) throw std::invalid_argument("MiniMap_Boundary.InitiateByBytes: a polygon without bytes");
    points.clear();
    TorvikHot::MyPacker::UnpackToVector2s(entry->view(), points);
    BoundaryWalls::SortPoints(points);
    BoundaryWalls::Proccess(points, kTop, kBottom, false, true, lists);
  }
  // Reached only when every polygon was unpacked and processed; an exception above leaves both
  // lists_ and the mesh untouched.
  lists_ = std::move(lists);
  if (!mesh_) return;
  mesh_->Clear();
  if (lists_.vertices.empty()) return;  // an empty wall: no vertex for the empty triangle to name
  // 32-bit indices let the joined walls exceed the 65,536 vertices that 16-bit indices can
  // address.
  mesh_->set_indexFormat(engine::IndexFormat::UInt32);
  mesh_->set_vertices(lists_.vertices);
  mesh_->SetTriangles(BoundaryWalls::MeshTriangles(lists_.triangles), 0);
}

bool MiniMap_Boundary::Visible() const {
  const engine::Renderer* r = render_.get();
  return r != nullptr && r->enabled;
}

void MiniMap_Boundary::set_Visible(bool visible) {
  if (engine::Renderer* r = render_.get(); r && r->enabled != visible) r->enabled = visible;
}

void MiniMap_Boundary::OnDestroy() {
  if (mesh_) engine::Object::DestroyImmediate(mesh_.get());
  mesh_.reset();
}

ENGINE_REGISTER_TYPE(MiniMap_Boundary, "MiniMap_Boundary", engine::MonoBehaviour,
                     .Field("filter", &MiniMap_Boundary::filter))
