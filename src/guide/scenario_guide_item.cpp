/*
 * Runs two guide steps as coroutines: one raises a panel after the search for the next key step's
 * target, the other sends a camera request to the scripts and advances the guide itself. Both
 * DoGuide methods pass a shared pointer to a static Run, so the coroutine frame keeps the step
 * alive across its suspensions.
 */
#include "guide/scenario_guide_item.h"

#include <stdexcept>

#include "guide/click_guide_item.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui.h"
#include "platform/core/log.h"

namespace Guide {

void ScenarioGuideItem::Parse(const engine::OrderedJson& json) {
  Type = engine::json::RequireInt32(json, "type");
  Story = engine::json::RequireString(json, "story");
}

engine::Task ScenarioGuideItem::DoGuide() { return Run(Self<ScenarioGuideItem>()); }

engine::Task ScenarioGuideItem::Run(std::shared_ptr<ScenarioGuideItem> self) {
  GuideManager* manager = GuideManager::Instance();
  if (std::shared_ptr<GuideItem> next = self->NextKeyItem) {
    // The story waits, with the time-out, until the target of the step after it is ready.
    next->TimeOutCall = TorvikHot::Callback<>::Bind(manager, &GuideManager::OnFindTargetTimeOut);
    engine::Task search = next->FindTarget({});
    co_await search;
  } else {
    // With no key step to search for, the panel still waits one frame.
    co_await engine::NextFrame{};
  }
  manager->DisableOtherColliders({});
  GuideUI* ui = manager->GetGuideUI(self->Type);
  if (ui == nullptr) throw std::runtime_error("no guide overlay for type " + std::to_string(self->Type));
  // The panel is not the manager's overlay: it outlives the step and ends it itself.
  ui->GenerateGuideUI(self);
}

void MoveCameraGuideItem::Parse(const engine::OrderedJson& json) {
  Type = engine::json::RequireInt32(json, "type");
  str_position = engine::json::RequireString(json, "position");
}

engine::Task MoveCameraGuideItem::DoGuide() { return Run(Self<MoveCameraGuideItem>()); }

engine::Task MoveCameraGuideItem::Run(std::shared_ptr<MoveCameraGuideItem> self) {
  // Only a successful call advances the guide; otherwise the error is logged and the coroutine
  // ends without moving on.
  if (CallGuideLocalManager("MoveCamera", self->str_position)) {
    GuideManager* manager = GuideManager::Instance();
    manager->PostOnNextStep(nullptr);
    manager->internalNextStep();
  } else {
    engine::Debug::LogError("table is null");
  }
  co_await engine::NextFrame{};
}

}  // namespace Guide
