#pragma once
// The own-mesh back end of a map sprite: a mesh and renderer of the sprite's object, in object
// space, that only borrow the shared sprite material.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "worldmap/render_for_sprite.h"

class MySprite;

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace TorvikHot::Sprites {

class MeshForSprite final : public RenderForSprite {
 public:
  MeshForSprite(MySprite* sprite, bool needUV2);

  void ChangeGrid() override;
  void Refresh() override;
  bool UpdateVertices() override { return false; }
  void UpdateLocalMatrix() override;
  void UpdateMaterial() override;
  void Destroy() override;
  void Disable() override {}
  std::shared_ptr<engine::Material> GetMaterial() override;

  int GetIndex(int column, int row) const;
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  const std::vector<engine::Vector2>& uv2() const { return uv2_; }

 private:
  void BuildUV2();
  bool needUV2_;
  std::vector<engine::Vector2> uv2_;
  MySprite* sprite_;
  std::shared_ptr<engine::Mesh> mesh_;
  engine::MeshRenderer* meshRenderer_ = nullptr;
};

}  // namespace TorvikHot::Sprites
