/*
 * Supplies the default step behaviour, a one-frame wait for both the search and the run, and the
 * camera lookup that derived steps can use.
 */
#include "guide/guide_item.h"

#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"

namespace Guide {

engine::Task WaitOneFrame() { co_await engine::NextFrame{}; }

engine::Task WaitGameSeconds(double seconds) { co_await engine::WaitForSeconds(seconds); }

engine::Task GuideItem::FindTarget(Call call) {
  (void)call;
  return WaitOneFrame();
}

engine::Task GuideItem::DoGuide() { return WaitOneFrame(); }

engine::UICamera* GuideItem::GetRootCamera(engine::GameObject* target) {
  if (target == nullptr) return nullptr;
  auto cameraOf = [](engine::GameObject* go) -> engine::UICamera* {
    if (auto* own = go->GetComponent<engine::UICamera>()) return own;
    return go->GetComponentInChildren<engine::UICamera>(true);
  };
  engine::Transform* parent = target->transform()->parent();
  if (parent == nullptr) return cameraOf(target);
  // Each ancestor is tried first by itself and then through its children, so a camera on a sibling
  // of the target wins over one on a higher ancestor.
  for (engine::Transform* at = parent; at != nullptr; at = at->parent())
    if (engine::UICamera* camera = cameraOf(at->gameObject())) return camera;
  return nullptr;
}

}  // namespace Guide
