/*
 * Sorts the enabled cameras by depth and renders single ones into an image, changing their
 * settings only for the duration of the call. Beneath builds on Order, and RenderInto takes the
 * mask that WaterMaskBit yields.
 */
#include "presentation/camera_stack.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/scene/layer_mask.h"

namespace camera_stack {

std::vector<engine::Camera*> Order() {
  std::vector<engine::Camera*> order = engine::Camera::allCameras();
  // The sort must be stable, or cameras of equal depth could swap places between calls.
  std::stable_sort(order.begin(), order.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  return order;
}

std::vector<engine::Camera*> Beneath(const engine::Camera* self) {
  std::vector<engine::Camera*> beneath;
  for (engine::Camera* camera : Order()) {
    if (camera == self) break;
    beneath.push_back(camera);
  }
  return beneath;
}

int WaterMaskBit() { return 1 << (engine::LayerMask::NameToLayer("Water") & 31); }

void RenderInto(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target, int waterMask) {
  if (camera.targetTexture) return;
  int mask = camera.cullingMask;
  // With mask 19 and waterMask 16, the camera renders with mask 3 and gets 19 back afterwards.
  if ((mask & waterMask) == waterMask) camera.cullingMask = mask & ~waterMask;
  camera.targetTexture = target;
  camera.Render();
  camera.targetTexture = nullptr;
  camera.cullingMask = mask;
}

}  // namespace camera_stack
