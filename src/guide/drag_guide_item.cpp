/*
 * Carries out the drag steps: the search turns the two paths into objects, the source first and
 * then the drop target. The run then locks input to both, shows the overlay and gives the drop
 * target a listener. That listener later compares a drop with the step's two objects and advances
 * the guide.
 */
#include "guide/drag_guide_item.h"

#include <stdexcept>

#include "guide/guide_event_listener.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui.h"
#include "guide/guide_utils.h"

namespace Guide {

void DragGuideItem::Parse(const engine::OrderedJson& json) {
  Type = engine::json::RequireInt32(json, "type");
  From = engine::json::RequireString(json, "from");
  To = engine::json::RequireString(json, "to");
  TipString = engine::json::RequireString(json, "tipStr");
}

engine::Task DragGuideItem::FindTarget(Call call) { return Search(Self<DragGuideItem>(), std::move(call)); }

engine::Task DragGuideItem::Search(std::shared_ptr<DragGuideItem> self, Call call) {
  // Only a reset (the stop flag) ends these waits.
  self->FromObj = engine::GameObject::Find(self->From);
  while (!self->FromObj && !self->StopSearch) {
    Utils::Log("Can't find target once.");
    co_await engine::WaitForSeconds(0.1);
    self->FromObj = engine::GameObject::Find(self->From);
  }
  // Looked up once even after a stop, but then not waited for.
  self->ToObj = engine::GameObject::Find(self->To);
  while (!self->ToObj && !self->StopSearch) {
    Utils::Log("Can't find target once.");
    co_await engine::WaitForSeconds(0.1);
    self->ToObj = engine::GameObject::Find(self->To);
  }
  // Runs after a stop as well, so a caller has to test both objects itself.
  if (call) call();
}

engine::Task DragGuideItem::DoGuide() { return Run(Self<DragGuideItem>()); }

engine::Task DragGuideItem::Run(std::shared_ptr<DragGuideItem> self) {
  GuideManager* manager = GuideManager::Instance();
  engine::Task search = self->FindTarget({});
  co_await search;
  if (!self->FromObj || !self->ToObj) co_return;  // stopped while waiting
  Utils::Log("targetObj: " + self->FromObj->name() + "  path: " + self->From);
  manager->DisableOtherColliders({self->FromObj.get(), self->ToObj.get()});
  GuideUI* ui = manager->GetGuideUI(self->Type);
  if (ui == nullptr) throw std::runtime_error("no guide overlay for type " + std::to_string(self->Type));
  manager->ShowGuideUI(ui->GenerateGuideUI(self));
  // Fetched from the reference again after the overlay calls, and tested in case the object is
  // gone.
  engine::GameObject* to = self->ToObj.get();
  if (to != nullptr && LiveListener<GuideEventListener>(to) == nullptr) {
    auto* listener = to->AddComponent<GuideEventListener>();
    // With the default type 0 the listener would ignore drops. The step pointer gives it the two
    // objects to compare and keeps the step alive until the listener goes.
    listener->Type = 1;
    listener->Guide = self;
  }
}

}  // namespace Guide
