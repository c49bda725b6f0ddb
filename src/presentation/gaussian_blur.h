#pragma once
// A plain blur image effect: the camera's picture is shrunk by `downSample` steps of two, blurred
// `iteration` times by a separable pass pair through `material` ("_offsets" gives the direction
// and the radius), and copied out. Both work images are given back in the same step.
#include <memory>

#include "platform/render/image_effect.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
}

class GaussianBlur : public engine::MonoBehaviour, public engine::ImageEffect {
 public:
  float BlurRadius = 1;
  int downSample = 2;
  int iteration = 1;
  std::shared_ptr<engine::Material> material;

  // Throws when no material is set (an authoring error, reported by the render pass).
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;
};
