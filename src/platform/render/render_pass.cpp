#include "platform/render/render_pass.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/image_effect.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"

namespace engine {
namespace {

void Notify(Camera& camera, const char* notice) {
  std::vector<Ref<MonoBehaviour>> targets;
  for (MonoBehaviour* b : camera.gameObject()->GetComponents<MonoBehaviour>()) targets.emplace_back(b);
  for (auto& ref : targets) {
    MonoBehaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    // A failing receiver is the engine's error report; the other receivers and cameras go on.
    try {
      if (const TypeInfo* t = TypeRegistry::Of(*b))
        if (const MethodInfo* m = t->FindMethod(notice)) {
          m->invoke(*b, Value{});
          continue;
        }
      b->ReceiveMessage(notice, Value{});
    } catch (const std::exception& error) {
      Debug::LogException(error.what(), b->name());
    }
  }
}

bool Due(const Ref<Camera>& camera) {
  Camera* c = camera.get();
  return c && c->isActiveAndEnabled();
}

// The camera's draw point: logged as the camera's render of this frame.
void DrawCamera(Camera& camera) {
  RenderEvent e;
  e.kind = RenderEventKind::CameraRender;
  e.target = camera.targetTexture;
  e.camera = &camera;
  e.cullingMask = camera.cullingMask;
  e.replacementShader = camera.replacementShader();
  e.replacementTag = camera.replacementTag();
  RenderLog::Add(std::move(e));
}

void RunCommandBuffers(Camera& camera, CameraEvent event) {
  for (const auto& buffer : camera.GetCommandBuffers(event))
    for (const auto& draw : buffer->commands()) {
      RenderEvent e;
      e.kind = RenderEventKind::CommandDraw;
      e.target = camera.targetTexture;
      e.camera = &camera;
      e.renderer = draw.renderer;
      e.material = draw.material;
      e.pass = draw.pass;
      RenderLog::Add(std::move(e));
    }
}

// The picture goes through each enabled image effect of the camera's object in turn; the last
// one draws into the camera's own target.
void RunImageEffects(Camera& camera) {
  std::vector<Ref<MonoBehaviour>> effects;
  for (MonoBehaviour* b : camera.gameObject()->GetComponents<MonoBehaviour>())
    if (dynamic_cast<ImageEffect*>(b) && b->isActiveAndEnabled()) effects.emplace_back(b);
  if (effects.empty()) return;
  std::shared_ptr<RenderTexture> source =
      RenderTexture::GetTemporary(camera.pixelWidth(), camera.pixelHeight(), 24);
  for (std::size_t i = 0; i < effects.size(); ++i) {
    bool last = i + 1 == effects.size();
    std::shared_ptr<RenderTexture> destination =
        last ? camera.targetTexture : RenderTexture::GetTemporary(source->width(), source->height(), 0);
    if (MonoBehaviour* b = effects[i].get(); b && b->isActiveAndEnabled()) {
      try {
        dynamic_cast<ImageEffect*>(b)->OnRenderImage(source, destination);
      } catch (const std::exception& error) {
        Debug::LogException(error.what(), b->name());
      }
    }
    RenderTexture::ReleaseTemporary(source);
    source = destination;
  }
  RenderTexture::set_active(nullptr);
}

}  // namespace

void RenderPass::Run() {
  // Notices may enable, disable or destroy cameras: the order is fixed first, and each camera is
  // looked at again before each of its steps.
  std::vector<Camera*> order = Camera::allCameras();
  std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  std::vector<Ref<Camera>> cameras(order.begin(), order.end());
  for (auto& camera : cameras) {
    if (!Due(camera)) continue;
    Notify(*camera, "OnPreCull");
    if (!Due(camera)) continue;
    Notify(*camera, "OnPreRender");
    if (!Due(camera)) continue;
    DrawCamera(*camera);
    Notify(*camera, "OnPostRender");
    if (!Due(camera)) continue;
    RunCommandBuffers(*camera, CameraEvent::BeforeImageEffects);
    RunImageEffects(*camera);
    if (!Due(camera)) continue;
    RunCommandBuffers(*camera, CameraEvent::AfterImageEffects);
    RunCommandBuffers(*camera, CameraEvent::AfterEverything);
  }
}

}  // namespace engine
