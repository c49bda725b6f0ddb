/*
 * Copies the grid, colours and UVs of one sprite into a mesh on the sprite's own object. The
 * constructor finds or adds the filter, mesh and renderer; ChangeGrid then lays out vertices and
 * triangles, Refresh uploads what the sprite has marked as changed, and UpdateMaterial makes the
 * result visible. Vertices are numbered row by row, xGrids + 1 to a row, and the triangles, the
 * second UV set and GetIndex all rely on that numbering.
 */
#include "worldmap/mesh_for_sprite.h"

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "worldmap/my_sprite.h"
#include "worldmap/sprite_manager.h"

namespace TorvikHot::Sprites {

MeshForSprite::MeshForSprite(MySprite* sprite, bool needUV2) : needUV2_(needUV2), sprite_(sprite) {
  sprite->SetRenderSettled(true);  // it acts only on the changes the sprite marks
  engine::GameObject& object = *sprite->gameObject();
  auto* filter = object.GetComponent<engine::MeshFilter>();
  if (!filter) filter = object.AddComponent<engine::MeshFilter>();
  if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<engine::Mesh>();
  mesh_ = filter->sharedMesh;
  meshRenderer_ = object.GetComponent<engine::MeshRenderer>();
  if (!meshRenderer_) meshRenderer_ = object.AddComponent<engine::MeshRenderer>();
  // Nothing to show until a material is set.
  meshRenderer_->enabled = false;
}

void MeshForSprite::ChangeGrid() {
  sprite_->UseVerticesAsLocal();
  if (!mesh_) return;
  // The old triangles go first, since they could name vertices that a smaller grid no longer has.
  mesh_->Clear();
  const int xGrids = sprite_->xGrids(), yGrids = sprite_->yGrids(), w = xGrids + 1;
  std::vector<int> triangles;
  triangles.reserve(static_cast<std::size_t>(xGrids) * static_cast<std::size_t>(yGrids) * 6);
  for (int a = 0; a < yGrids; ++a) {
    const int b = a + 1;
    // Two triangles per cell. With xGrids 2 a row has w = 3 vertices, so cell c = 1, a = 0 gives
    // 1, 4, 2 and 2, 4, 5.
    for (int c = 0; c < xGrids; ++c)
      triangles.insert(triangles.end(),
                       {c + a * w, c + b * w, c + a * w + 1, c + a * w + 1, c + b * w, c + b * w + 1});
  }
  mesh_->set_vertices(sprite_->vertices());
  mesh_->SetTriangles(std::move(triangles), 0);
}

void MeshForSprite::Refresh() {
  if (!mesh_) return;
  if (sprite_->colorChanged()) mesh_->set_colors(sprite_->colors());
  if (sprite_->uvChanged()) {
    const engine::Vector2* uv = sprite_->uvData();
    mesh_->set_uv(std::vector<engine::Vector2>(uv, uv + sprite_->vertexCount()));
    if (needUV2_) {
      BuildUV2();
      mesh_->set_uv2(uv2_);
    }
  }
}

// Spreads the second UV set evenly between the paddings, taken as fractions of the whole image.
// With W 100, left padding 10, right padding 30 and xGrids 2, the columns get 0.1, 0.4 and 0.7.
// The sprite needs an image and at least one cell each way, because both grid counts are divisors.
void MeshForSprite::BuildUV2() {
  const ImageRes& image = *sprite_->res();
  const double W = image.wholeWidth(), H = image.wholeHeight();
  const double pl = image.PaddingLeft(), pr = image.PaddingRight(), pt = image.PaddingTop(),
               pb = image.PaddingBottom();
  const int xGrids = sprite_->xGrids(), yGrids = sprite_->yGrids();
  uv2_.assign(sprite_->vertexCount(), engine::Vector2{});
  for (int i = 0; i <= yGrids; ++i)
    for (int j = 0; j <= xGrids; ++j)
      uv2_[static_cast<std::size_t>(j + i * (xGrids + 1))] = {
          static_cast<float>(pl / W + (1 - pr / W - pl / W) * j / xGrids),
          static_cast<float>(pb / H + (1 - pt / H - pb / H) * i / yGrids)};
}

void MeshForSprite::UpdateLocalMatrix() {
  if (!mesh_) return;
  mesh_->set_vertices(sprite_->vertices());
  mesh_->RecalculateBounds();
}

void MeshForSprite::UpdateMaterial() {
  meshRenderer_->set_sharedMaterial(
      SpriteManager::Instance().GetMaterial(sprite_->res(), sprite_->ShaderName(), sprite_->QueueOffset()));
  meshRenderer_->enabled = true;
}

std::shared_ptr<engine::Material> MeshForSprite::GetMaterial() { return meshRenderer_->sharedMaterial(); }

// Once mesh_ is reset, Refresh and UpdateLocalMatrix return at once, and ChangeGrid stops before
// it touches a mesh.
void MeshForSprite::Destroy() {
  if (mesh_) engine::Object::DestroyImmediate(mesh_.get());
  mesh_.reset();
}

int MeshForSprite::GetIndex(int column, int row) const { return column + row * (sprite_->xGrids() + 1); }

}  // namespace TorvikHot::Sprites
