// TEMPORARY until the mesh classes land.
#include "worldmap/mesh_for_sprite.h"

#include "worldmap/my_sprite.h"

namespace TorvikHot::Sprites {
MeshForSprite::MeshForSprite(MySprite* sprite, bool needUV2) : needUV2_(needUV2), sprite_(sprite) {}
void MeshForSprite::ChangeGrid() { sprite_->UseVerticesAsLocal(); }
void MeshForSprite::Refresh() {}
void MeshForSprite::UpdateLocalMatrix() {}
void MeshForSprite::UpdateMaterial() {}
void MeshForSprite::Destroy() {}
std::shared_ptr<engine::Material> MeshForSprite::GetMaterial() { return nullptr; }
int MeshForSprite::GetIndex(int column, int row) const { return column + row * (sprite_->xGrids() + 1); }
void MeshForSprite::BuildUV2() {}
}  // namespace TorvikHot::Sprites
