#pragma once
// Shows its camera's picture mirrored, left to right (and top to bottom when asked), for scenes
// seen "in a mirror". The picture is copied through `material` with its "_MainTex_ST" scale and
// offset flipped on the mirrored axes; touch and world points are mirrored the same way, so
// scripts that pick things under a finger on a mirrored view find what the player sees.
#include <memory>

#include "platform/core/math.h"
#include "platform/render/image_effect.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

class MirrorFlipCamera : public engine::MonoBehaviour, public engine::ImageEffect {
 public:
  bool flipHorizontal = true;
  bool flipVertical = false;
  std::shared_ptr<engine::Material> material;

  // A viewport point of the mirrored picture as the camera sees it, and back (the same map).
  engine::Vector3 MirrorViewportPoint(engine::Vector3 viewport) const;
  // Where a world point shows on the mirrored picture, in viewport and screen points; without a
  // camera on the object the point is returned as it came.
  engine::Vector3 WorldToViewportPoint(engine::Vector3 world) const;
  engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const;
  // The ray through a screen point of the mirrored picture.
  engine::Ray ScreenPointToRay(engine::Vector3 screen) const;

  // Without a material (or with nothing to flip) the picture is copied plainly.
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

 private:
  engine::Camera* camera() const;
};
