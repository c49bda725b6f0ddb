// The group's one mesh: made on first need with its filter and renderer, uploaded from the
// arrays at their full capacity, and destroyed with the group. An upload copies into the
// mesh's buffers from the last one (their storage is kept), so a steady group allocates nothing.
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "worldmap/rects_group.h"

void RectsGroup::MakeMesh() {
  meshFilter_ = gameObject()->AddComponent<engine::MeshFilter>();
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->MarkDynamic();
  // Groups of many items pass 65,535 vertices.
  mesh_->set_indexFormat(engine::IndexFormat::UInt32);
  meshFilter_->sharedMesh = mesh_;
  auto* renderer = gameObject()->AddComponent<engine::MeshRenderer>();
  renderer->set_sharedMaterial(material_);
  renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
}

void RectsGroup::DestroyMesh() {
  if (mesh_) engine::Object::DestroyImmediate(mesh_.get());
  mesh_.reset();
  if (meshFilter_) {
    meshFilter_->sharedMesh.reset();
    meshFilter_ = nullptr;
  }
}

void RectsGroup::Upload() {
  ++uploads_;
  // With the layout of the last upload (same capacity and channels) the mesh's arrays are
  // overwritten element for element, a plain block copy; any other layout starts from a cleared
  // mesh. Either way the mesh ends holding exactly the group's arrays.
  const bool sameLayout = !vertices_.empty() && mesh_->vertexCount() == capacity() &&
                          mesh_->uv().size() == uv_.size() && mesh_->colors().size() == colors_.size() &&
                          mesh_->uv2().size() == uv2_.size() && mesh_->tangents().empty() &&
                          mesh_->subMeshCount() == 1;
  if (!sameLayout) mesh_->Clear();
  if (vertices_.empty()) return;
  if (!hasNormal_ && !mesh_->normals().empty()) mesh_->set_normals(std::vector<engine::Vector3>{});
  mesh_->set_vertices(vertices_);
  if (!uv_.empty()) mesh_->set_uv(uv_);
  if (!colors_.empty()) mesh_->set_colors(colors_);
  if (!uv2_.empty()) mesh_->set_uv2(uv2_);
  // The positions' setter has already taken the bounds.
  mesh_->SetTriangles(triangleList_, 0, false);
  if (hasNormal_) mesh_->RecalculateNormals();
}
