// The group's one mesh: made on first need with its filter and renderer, uploaded from the
// arrays at their full capacity, and destroyed with the group.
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
  mesh_->Clear();
  ++uploads_;
  if (vertices_.empty()) return;
  mesh_->set_vertices(vertices_);
  if (!uv_.empty()) mesh_->set_uv(uv_);
  if (!colors_.empty()) mesh_->set_colors(colors_);
  if (!uv2_.empty()) mesh_->set_uv2(uv2_);
  mesh_->SetTriangles(triangleList_, 0, false);
  mesh_->RecalculateBounds();
  if (hasNormal_) mesh_->RecalculateNormals();
}
