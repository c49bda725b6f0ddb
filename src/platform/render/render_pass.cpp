#include "platform/render/render_pass.h"

#include <algorithm>
#include <vector>

#include "platform/render/camera.h"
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
    if (const TypeInfo* t = TypeRegistry::Of(*b))
      if (const MethodInfo* m = t->FindMethod(notice)) {
        m->invoke(*b, Value{});
        continue;
      }
    b->ReceiveMessage(notice, Value{});
  }
}

bool Due(const Ref<Camera>& camera) {
  Camera* c = camera.get();
  return c && c->isActiveAndEnabled();
}

// The camera's draw point: nothing is recorded yet.
void DrawCamera(Camera&) {}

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
  }
}

}  // namespace engine
