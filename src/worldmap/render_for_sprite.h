#pragma once
// How a map sprite reaches the screen: the batched back end copies its world-space vertices into
// a strip-mesh group shared by every sprite of one texture, shader and queue offset; the own-mesh
// back end gives the sprite a mesh of its own that borrows the shared material.
#include <memory>

namespace engine {
class Material;
}

namespace TorvikHot::Sprites {

class RenderForSprite {
 public:
  virtual ~RenderForSprite() = default;
  virtual void ChangeGrid() = 0;
  virtual void Refresh() = 0;
  virtual bool UpdateVertices() = 0;
  virtual void UpdateLocalMatrix() = 0;
  virtual void UpdateMaterial() = 0;
  virtual void Destroy() = 0;
  virtual void Disable() = 0;
  virtual std::shared_ptr<engine::Material> GetMaterial() = 0;
};

}  // namespace TorvikHot::Sprites
