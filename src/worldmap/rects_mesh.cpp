/*
 * Keeps one rectangle's centre and half sizes, and writes its corners into the group's vertex
 * array when FillVertices is called.
 */
#include "worldmap/rects_mesh.h"

#include "worldmap/rects_group.h"

RectsMesh::RectsMesh(const std::string& matRes) : group_(RectsGroup::Create(matRes, false, false, false)) {}

RectsGroup* RectsMesh::group() const { return static_cast<RectsGroup*>(group_.get()); }

void RectsMesh::Add(float x, float y, float z, float width, float height) {
  x_ = x;
  y_ = y;
  z_ = z;
  halfWidth_ = width * 0.5f;
  halfHeight_ = height * 0.5f;
  if (RectsGroup* g = group()) g->Refresh(shared_from_this(), true, false, false, false);
}

void RectsMesh::Destroy() {
  if (RectsGroup* g = group()) g->Destroy();
  group_ = nullptr;
}

// Four elements must already exist from startIndex on. Add(10, 0, 20, 4, 2) gives x 8 and 12 and z
// 19 and 21, x changing fastest.
void RectsMesh::FillVertices(std::vector<engine::Vector3>& v) {
  const auto s = static_cast<std::size_t>(startIndex);
  v[s] = {x_ - halfWidth_, y_, z_ - halfHeight_};
  v[s + 1] = {x_ + halfWidth_, y_, z_ - halfHeight_};
  v[s + 2] = {x_ - halfWidth_, y_, z_ + halfHeight_};
  v[s + 3] = {x_ + halfWidth_, y_, z_ + halfHeight_};
}
