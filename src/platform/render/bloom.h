#pragma once
// A bloom screen effect: the parts of the camera's picture brighter than `threshold` are cut out
// at half size (pass 0 of `material`, "_Filter" = threshold, threshold - knee, 2 knee, 0.25 / knee
// with knee = threshold * softKnee), shrunk by halves `iterations` - 1 more times (pass 1), grown
// back through the same sizes (pass 2) and added onto the picture (pass 3, "_BaseTex" the
// picture, "_Intensity" the strength). Work images come from the pool and go back in the same
// step. Without a material the picture passes through unchanged.
#include <memory>

#include "platform/render/image_effect.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class Material;

class Bloom : public MonoBehaviour, public ImageEffect {
 public:
  float threshold = 0.8f;
  float softKnee = 0.5f;
  float intensity = 1;
  int iterations = 4;  // kept to 1..8, and never below an image of 2 pixels
  std::shared_ptr<Material> material;

  // The shrink steps the last picture went through (0 when it passed through).
  int lastIterations() const { return lastIterations_; }

  void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override;

 private:
  int lastIterations_ = 0;
};

}  // namespace engine
