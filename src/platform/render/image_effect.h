#pragma once
// A behaviour on a camera's object that post-processes the camera's picture. After the camera
// has rendered (and raised "OnPostRender"), each enabled image effect of its object, in component
// order, gets the picture so far as `source` and draws the next one into `destination`: a pool
// image, or for the last effect the camera's own target (null: the screen). Images between
// effects are taken from and given back to the pool by the render pass. An exception thrown by
// an effect is logged as the engine's error report; its destination is left as it is and the
// chain goes on from it.
#include <memory>

namespace engine {

class RenderTexture;

class ImageEffect {
 public:
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                             const std::shared_ptr<RenderTexture>& destination) = 0;

 protected:
  ~ImageEffect() = default;
};

}  // namespace engine
