#pragma once
// What the backdrop effects share about the cameras stacked under a camera: the camera order
// (enabled cameras by depth, lowest first), the cameras beneath a camera in it, the layer bit of
// "Water" and rendering a camera into an image without that layer.
#include <memory>
#include <vector>

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

namespace camera_stack {

// Enabled cameras sorted by depth, lowest first (ties keep enabling order).
std::vector<engine::Camera*> Order();
// The cameras met before `self` in that order; every enabled camera when `self` is not in it
// (switched off, or null).
std::vector<engine::Camera*> Beneath(const engine::Camera* self);
// 1 << (index of the layer named "Water" & 31).
int WaterMaskBit();
// Renders the camera into `target` once, leaving the water layer out when its mask holds the
// whole of `waterMask`; its mask and target are restored afterwards. A camera that renders into
// an image of its own is skipped.
void RenderInto(engine::Camera& camera, const std::shared_ptr<engine::RenderTexture>& target, int waterMask);

}  // namespace camera_stack
