/*
 * Mirrors in two places that must agree: OnRenderImage flips the drawn picture through the
 * material's texture transform, and the point methods flip coordinates in viewport space. World
 * points are projected first and mirrored after, while screen points are mirrored first and then
 * cast as a ray.
 */
#include "presentation/mirror_flip_camera.h"

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

engine::Camera* MirrorFlipCamera::camera() const { return GetComponent<engine::Camera>(); }

// An x of 0.25 becomes 0.75, and applying it again gives 0.25 back; z passes through unchanged.
engine::Vector3 MirrorFlipCamera::MirrorViewportPoint(engine::Vector3 v) const {
  if (flipHorizontal) v.x = 1 - v.x;
  if (flipVertical) v.y = 1 - v.y;
  return v;
}

engine::Vector3 MirrorFlipCamera::WorldToViewportPoint(engine::Vector3 world) const {
  const engine::Camera* cam = camera();
  return cam ? MirrorViewportPoint(cam->WorldToViewportPoint(world)) : world;
}

engine::Vector3 MirrorFlipCamera::WorldToScreenPoint(engine::Vector3 world) const {
  const engine::Camera* cam = camera();
  // Goes through viewport space because 1 - x mirrors only coordinates that run from 0 to 1, not
  // pixels.
  return cam ? cam->ViewportToScreenPoint(WorldToViewportPoint(world)) : world;
}

engine::Ray MirrorFlipCamera::ScreenPointToRay(engine::Vector3 screen) const {
  const engine::Camera* cam = camera();
  if (!cam) return {screen, engine::Vector3::forward()};
  return cam->ViewportPointToRay(MirrorViewportPoint(cam->ScreenToViewportPoint(screen)));
}

void MirrorFlipCamera::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                     const std::shared_ptr<engine::RenderTexture>& destination) {
  if (!material || (!flipHorizontal && !flipVertical)) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // Scale -1 with offset 1 samples u = 0.25 at 0.75, the same map as MirrorViewportPoint. Set on
  // every render, so a changed flag shows in the next picture.
  material->SetVector("_MainTex_ST", {flipHorizontal ? -1.0f : 1.0f, flipVertical ? -1.0f : 1.0f,
                                      flipHorizontal ? 1.0f : 0.0f, flipVertical ? 1.0f : 0.0f});
  engine::Graphics::Blit(source, destination, material, 0);
}

ENGINE_REGISTER_TYPE(MirrorFlipCamera, "MirrorFlipCamera", engine::MonoBehaviour,
                     .Field("flipHorizontal", &MirrorFlipCamera::flipHorizontal)
                         .Field("flipVertical", &MirrorFlipCamera::flipVertical)
                         .Field("material", &MirrorFlipCamera::material))
