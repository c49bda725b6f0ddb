/*
 * Creates cameras for tests and picks events out of the render log. The blit and camera filters
 * both build on EventsOf, so they keep the log's order.
 */
#include "support/render_record.h"

#include "platform/scene/game_object.h"

namespace testsupport {

engine::Camera* MakeCamera(const std::string& name, float depth) {
  auto* camera = engine::GameObject::Create(name)->AddComponent<engine::Camera>();
  camera->depth = depth;
  return camera;
}

std::vector<const engine::RenderEvent*> EventsOf(engine::RenderEventKind kind) {
  std::vector<const engine::RenderEvent*> list;
  // The list holds addresses of the log's entries, not copies, so use it before the log changes.
  for (const auto& e : engine::RenderLog::Events())
    if (e.kind == kind) list.push_back(&e);
  return list;
}

std::vector<const engine::RenderEvent*> BlitsThrough(const engine::Material* material) {
  std::vector<const engine::RenderEvent*> list;
  for (const auto* e : EventsOf(engine::RenderEventKind::Blit))
    if (e->material.get() == material) list.push_back(e);
  return list;
}

std::vector<std::string> RenderedCameras(bool onDemandOnly) {
  std::vector<std::string> names;
  // Events without a camera are skipped, and a camera rendered twice is listed twice.
  for (const auto* e : EventsOf(engine::RenderEventKind::CameraRender))
    if (e->camera && (!onDemandOnly || e->onDemand)) names.push_back(e->camera->name());
  return names;
}

}  // namespace testsupport
