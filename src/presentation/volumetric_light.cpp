/*
 * Draws the glow of the lit volumetric lights into a temporary buffer and then combines it with
 * the camera picture. Lights enter and leave a shared list as they are enabled and disabled, and
 * OnRenderImage walks that list, setting up lightMaterial afresh before each light's pass.
 */
#include "presentation/volumetric_light.h"

#include <algorithm>

#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

namespace {
// The list holds plain pointers and owns nothing; it stays valid because OnDisable takes each
// light out again.
std::vector<VolumetricLight*>& ActiveList() {
  static std::vector<VolumetricLight*> list;
  return list;
}
}  // namespace

engine::Light* VolumetricLight::light() const { return GetComponent<engine::Light>(); }

bool VolumetricLight::IsLit() const {
  const engine::Light* l = light();
  return isActiveAndEnabled() && l != nullptr && l->isActiveAndEnabled();
}

const std::vector<VolumetricLight*>& VolumetricLight::Active() { return ActiveList(); }

void VolumetricLight::OnEnable() { ActiveList().push_back(this); }

void VolumetricLight::OnDisable() { std::erase(ActiveList(), this); }

void VolumetricLightRenderer::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                            const std::shared_ptr<engine::RenderTexture>& destination) {
  // Reset before the early return, so a picture that passes through reports 0 lights.
  lastLightCount_ = 0;
  if (!material || !lightMaterial) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // The enum value serves as a right shift: Half is 1, so 1280 by 720 gives a 640 by 360 buffer.
  // The clamp catches a stored number outside the enum, and the max below keeps a tiny picture at
  // one pixel or more.
  const int shift = std::clamp(static_cast<int>(resolution), 0, 2);
  auto buffer = engine::RenderTexture::GetTemporary(std::max(source->width() >> shift, 1),
                                                    std::max(source->height() >> shift, 1), 0,
                                                    engine::RenderTextureFormat::ARGBHalf);
  for (VolumetricLight* volume : VolumetricLight::Active()) {
    if (!volume->IsLit()) continue;
    // IsLit has just found the light, so the pointer is not null here.
    const engine::Light& l = *volume->light();
    // Intensity scales the colour but not the alpha. Results above 1 are expected, and the
    // half-float buffer can hold them.
    lightMaterial->SetColor("_LightColor", {l.color.r * l.intensity, l.color.g * l.intensity,
                                            l.color.b * l.intensity, l.color.a});
    // MaxRayLength counts only for a directional light; the others use their own range. The last
    // component is inverted, so the default 0.9 is sent as 0.1.
    lightMaterial->SetVector("_VolumetricLight",
                             {volume->ScatteringCoef, volume->ExtinctionCoef,
                              l.type == engine::LightType::Directional ? volume->MaxRayLength : l.range,
                              1 - volume->SkyboxExtinctionCoef});
    // The field itself has no limit, so the range is enforced here: 0 becomes 1 and 200 becomes
    // 64.
    lightMaterial->SetInt("_SampleCount", std::clamp(volume->SampleCount, 1, 64));
    // The light type's number selects the pass, so the passes of lightMaterial must keep the order
    // of LightType.
    engine::Graphics::Blit(source, buffer, lightMaterial, static_cast<int>(l.type));
    ++lastLightCount_;
  }
  material->SetTexture("_LightBuffer", buffer);
  engine::Graphics::Blit(source, destination, material, 0);
  // Released only after the final Blit has read it, since a released temporary may be handed out
  // again.
  engine::RenderTexture::ReleaseTemporary(buffer);
}

ENGINE_REGISTER_TYPE(VolumetricLight, "VolumetricLight", engine::MonoBehaviour,
                     .Field("SampleCount", &VolumetricLight::SampleCount)
                         .Field("ScatteringCoef", &VolumetricLight::ScatteringCoef)
                         .Field("ExtinctionCoef", &VolumetricLight::ExtinctionCoef)
                         .Field("SkyboxExtinctionCoef", &VolumetricLight::SkyboxExtinctionCoef)
                         .Field("MaxRayLength", &VolumetricLight::MaxRayLength))
ENGINE_REGISTER_TYPE(VolumetricLightRenderer, "VolumetricLightRenderer", engine::MonoBehaviour,
                     .Field("resolution", &VolumetricLightRenderer::resolution)
                         .Field("material", &VolumetricLightRenderer::material)
                         .Field("lightMaterial", &VolumetricLightRenderer::lightMaterial))
