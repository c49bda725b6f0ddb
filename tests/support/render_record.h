#pragma once
// Reading the render log in tests: cameras on their own objects, and the frame's events filtered
// by kind, material or camera.
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/render_log.h"

namespace engine {
class Material;
}

namespace testsupport {

// An enabled camera on a new active object of that name.
engine::Camera* MakeCamera(const std::string& name, float depth = 0);
// Events of the log of that kind, in order.
std::vector<const engine::RenderEvent*> EventsOf(engine::RenderEventKind kind);
// Blits through this material, in order.
std::vector<const engine::RenderEvent*> BlitsThrough(const engine::Material* material);
// The cameras rendered (frame pass and on demand), in order, as their object names.
std::vector<std::string> RenderedCameras(bool onDemandOnly);

}  // namespace testsupport
