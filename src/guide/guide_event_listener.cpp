/*
 * Turns clicks, matching drops and building taps into a single call of GuideManager::NextStep. A
 * handler first checks that its listener is still enabled, then disables it, schedules its removal
 * and advances the guide. In automatic mode the confirmation message leads to a delayed click that
 * takes the same path.
 */
#include "guide/guide_event_listener.h"

#include "guide/drag_guide_item.h"
#include "guide/guide_manager.h"
#include "guide/guide_utils.h"
#include "platform/scene/type_registry.h"

namespace Guide {

namespace {

engine::Task ClickLater(engine::GameObject* self) {
  // A reference instead of the raw pointer, because the object may be destroyed during the half
  // second.
  engine::Ref<engine::GameObject> target(self);
  co_await engine::WaitForSeconds(0.5);
  if (target) target->SendMessage("OnClick", {}, engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void GuideEventListener::Advance(engine::GameObject* with) {
  // Must come before NextStep: the next step may use the same target, and LiveListener skips this
  // listener only because it is disabled.
  set_enabled(false);
  Utils::Log("GuideEventListener Onclick, call nextStep func here.");
  engine::Object::Destroy(this);
  GuideManager::Instance()->NextStep(with);
}

void GuideEventListener::OnClick() {
  if (!enabled()) return;
  Advance(gameObject());
}

void GuideEventListener::OnDrop(engine::GameObject* dragged) {
  Utils::Log("guidelistener OnDrop");
  if (Type != 1) return;
  auto* drag = dynamic_cast<DragGuideItem*>(Guide.get());
  // A drop of another object returns with the listener still enabled, so the player can try again.
  if (drag == nullptr || drag->ToObj.get() != gameObject() || drag->FromObj.get() != dragged ||
      dragged == nullptr)
    return;
  if (!enabled()) return;
  Advance(dragged);
}

void GuideEventListener::OnGuideTargetConfirm() {
  GuideManager* manager = GuideManager::Existing();
  if (manager != nullptr && manager->AutoGuide) StartCoroutine(ClickLater(gameObject()));
}

void BuildingClickListener::OnBuildingItemClick() {
  if (!enabled()) return;
  set_enabled(false);
  Utils::Log("BuildingClickListener Onclick, call nextStep func here.");
  engine::Object::Destroy(this);
  GuideManager::Instance()->NextStep(gameObject());
}

}  // namespace Guide

// These names match the texts given to SendMessage, such as "OnClick" and "OnGuideTargetConfirm",
// so a rename has to be made in both places.
ENGINE_REGISTER_TYPE(Guide::GuideEventListener, "Guide.GuideEventListener", engine::MonoBehaviour,
                     .Field("Type", &Guide::GuideEventListener::Type)
                         .Method("OnClick", &Guide::GuideEventListener::OnClick)
                         .Method("OnDrop", &Guide::GuideEventListener::OnDrop)
                         .Method("OnGuideTargetConfirm", &Guide::GuideEventListener::OnGuideTargetConfirm))
ENGINE_REGISTER_TYPE(Guide::BuildingClickListener, "Guide.BuildingClickListener", engine::MonoBehaviour,
                     .Method("OnBuildingItemClick", &Guide::BuildingClickListener::OnBuildingItemClick))
