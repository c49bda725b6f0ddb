#include "demo/guide_player.h"

#include <memory>

#include "guide/guide_manager.h"
#include "guide/guide_ui_arrow.h"
#include "platform/ui/ui_camera.h"

namespace demo {

void GuidePlayer::AfterFrame() {
  Guide::GuideManager* guide = Guide::GuideManager::Existing();
  if (guide == nullptr) return;
  engine::GameObject* arrow = guide->LastGuideUI();
  if (arrow == nullptr || arrow == lastArrow_.get() || arrow->GetComponent<GuideUIArrow>() == nullptr) return;
  std::shared_ptr<Guide::GuideItem> step = guide->CurrentGuideItem();
  if (!step || !step->TargetObject) return;
  engine::GameObject* target = step->TargetObject.get();
  engine::UICamera* camera = engine::UICamera::FindCameraForLayer(target->layer());
  if (camera == nullptr) return;
  lastArrow_ = arrow;
  const engine::Vector3 at = camera->WorldToScreenPoint(target->transform()->position());
  print_("[player] taps " + target->name() + " at screen (" + std::to_string(static_cast<int>(at.x)) + ", " +
         std::to_string(static_cast<int>(at.y)) + ")");
  if (engine::UICamera::Click({at.x, at.y}) != target) print_("[player] missed " + target->name());
}

}  // namespace demo
