/*
 * Feeds one sprite's mesh data into the buffers of a shared group. UpdateMaterial picks the group,
 * Refresh brings the world vertices up to date and passes the item with its change flags to the
 * group, and the Fill methods write the sprite's data from startIndex_ on. A negative startIndex_
 * means that the item is not listed; the Fill methods, AddTriangles and GetIndex need it listed.
 */
#include "worldmap/batch_for_sprite.h"

#include <algorithm>

#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sprite_manager.h"

namespace TorvikHot::Sprites {

BatchForSprite::BatchForSprite(MySprite* sprite) : sprite_(sprite) {}

void BatchForSprite::SetStartIndex(int value) {
  // Only a change between listed and not reaches the sprite: a group moving its items on
  // compaction never touches the sprites themselves.
  if ((value >= 0) != (startIndex_ >= 0)) sprite_->SetRenderSettled(value >= 0);
  startIndex_ = value;
}

RectsGroup* BatchForSprite::group() const { return static_cast<RectsGroup*>(group_.get()); }

int BatchForSprite::Segments() const { return sprite_->Segments(); }

// Overwrites a slice in place, so the buffer must already reach startIndex_ plus the sprite's
// vertex count; the UV and colour versions need the same.
void BatchForSprite::FillVertices(std::vector<engine::Vector3>& vertices) {
  const auto& own = sprite_->vertices();
  std::copy(own.begin(), own.end(), vertices.begin() + startIndex_);
}

void BatchForSprite::FillUVs(std::vector<engine::Vector2>& uv) {
  const engine::Vector2* own = sprite_->uvData();
  std::copy(own, own + sprite_->vertexCount(), uv.begin() + startIndex_);
}

void BatchForSprite::FillColor(std::vector<engine::Color>& colors) {
  const auto& own = sprite_->colors();
  std::copy(own.begin(), own.end(), colors.begin() + startIndex_);
}

// Appends six indices per grid cell. With 2 x 1 grids and startIndex_ 10 a row has w = 3 vertices,
// and the first cell gives 10, 13, 11 and 11, 13, 14.
void BatchForSprite::AddTriangles(std::vector<int>& triangles) {
  const int w = sprite_->xGrids() + 1;
  const int s = startIndex_;
  for (int a = 0; a < sprite_->yGrids(); ++a) {
    const int b = a + 1;
    for (int c = 0; c < sprite_->xGrids(); ++c)
      triangles.insert(triangles.end(), {s + c + a * w, s + c + b * w, s + c + a * w + 1, s + c + a * w + 1,
                                         s + c + b * w, s + c + b * w + 1});
  }
}

// The index check lets Disable and Destroy follow each other, or come before the item was ever
// listed.
void BatchForSprite::Leave() {
  if (startIndex_ < 0) return;
  if (RectsGroup* g = listedIn()) g->Remove(*this);
}

void BatchForSprite::ChangeGrid() {
  Leave();
  sprite_->UseSeparateLocalVertices();
}

// Clears the transform's change flag, so the result must reach the group: a caller that drops it
// leaves a listed sprite drawn at its old place, as the next Refresh sees no move.
bool BatchForSprite::UpdateVertices() {
  engine::Transform* t = sprite_->myTransform();
  if (!t->hasChanged) return false;
  const engine::Matrix4x4 toWorld = t->localToWorldMatrix();
  const auto& local = sprite_->localVertices();
  auto& world = sprite_->vertices();
  for (std::size_t k = 0; k < world.size(); ++k) world[k] = toWorld.MultiplyPoint(local[k]);
  t->hasChanged = false;
  return true;
}

void BatchForSprite::Refresh() {
  const bool moved = UpdateVertices();
  RectsGroup* g = group();
  if (g == nullptr) return;
  // A listed sprite with nothing to send costs only these checks.
  if (startIndex_ >= 0 && !moved && !sprite_->uvChanged() && !sprite_->colorChanged()) return;
  // An unlisted item gets here even with nothing changed. shared_from_this needs the object to be
  // owned by a shared_ptr.
  g->Refresh(shared_from_this(), moved, sprite_->uvChanged(), sprite_->colorChanged(), false);
}

// Leaves the old group before looking up the one for the current image, shader, queue offset and
// layer. The item is not listed in the new group here; that is left to a later Refresh.
void BatchForSprite::UpdateMaterial() {
  Leave();
  group_ = nullptr;
  group_ = engine::Ref<engine::Object>(SpriteManager::Instance().GetGroup(
      sprite_->res(), sprite_->ShaderName(), sprite_->QueueOffset(), sprite_->gameObject()->layer()));
}

std::shared_ptr<engine::Material> BatchForSprite::GetMaterial() {
  if (group() == nullptr) UpdateMaterial();
  RectsGroup* g = group();
  return g ? g->Material() : nullptr;
}

int BatchForSprite::GetIndex(int column, int row) const {
  return startIndex_ + column + row * (sprite_->xGrids() + 1);
}

}  // namespace TorvikHot::Sprites
