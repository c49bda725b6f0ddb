#pragma once
// Light that shows in the air: a VolumetricLight sits beside a light and says how its light
// scatters (samples along each view ray, scattering and extinction, the longest ray); the
// VolumetricLightRenderer on a camera gathers, each frame, every live volumetric light whose
// light is on into a light buffer at full, half or quarter size (one pass of `lightMaterial` per
// light: 0 spot, 1 directional, 2 point) and adds the buffer onto the picture (`material`).
// Without both materials the picture passes through unchanged.
#include <memory>
#include <vector>

#include "platform/render/image_effect.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

class VolumetricLight : public engine::MonoBehaviour {
 public:
  int SampleCount = 8;  // kept to 1..64
  float ScatteringCoef = 0.5f;
  float ExtinctionCoef = 0.01f;
  float SkyboxExtinctionCoef = 0.9f;
  float MaxRayLength = 400;

  // The light beside it; null when the object has none.
  engine::Light* light() const;
  // Whether it takes part in this frame's picture: enabled, and its light too.
  bool IsLit() const;
  // The volumetric lights enabled now, in enabling order.
  static const std::vector<VolumetricLight*>& Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class VolumetricLightRenderer : public engine::MonoBehaviour, public engine::ImageEffect {
 public:
  enum class Resolution { Full = 0, Half = 1, Quarter = 2 };
  Resolution resolution = Resolution::Half;
  std::shared_ptr<engine::Material> material;       // adds the light buffer onto the picture
  std::shared_ptr<engine::Material> lightMaterial;  // draws one light into the buffer

  // How many lights the last picture gathered.
  int lastLightCount() const { return lastLightCount_; }

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

 private:
  int lastLightCount_ = 0;
};
