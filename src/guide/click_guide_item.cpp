/*
 * Carries out the click steps, from finding the target to showing the overlay. DoGuide runs a
 * search, attaches a listener, sends the confirmation message, locks the colliders to the target
 * and asks the manager for the overlay. The step is not over when that task ends: the listener
 * advances the guide later. Both tasks take the step as a shared pointer, so it stays alive while
 * they are suspended. The building variant swaps the listener and adds a script call before the
 * confirmation.
 */
#include "guide/click_guide_item.h"

#include <stdexcept>

#include "core/lua_manager.h"
#include "guide/guide_event_listener.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui.h"
#include "guide/guide_utils.h"
#include "platform/core/time.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_state.h"
#include "platform/ui/ui_camera.h"

namespace Guide {

bool ClickGuideItem::IsValidTarget(engine::GameObject* target) {
  if (target == nullptr || !target->activeInHierarchy()) return false;
  engine::UICamera* camera = engine::UICamera::FindCameraDrawingLayer(target->layer());
  return camera == nullptr || camera->enabled();
}

engine::Task ClickGuideItem::FindTarget(Call call) { return Search(Self<ClickGuideItem>(), std::move(call)); }

// Polls until the target is valid, the step is stopped or the time runs out. `call` runs in the
// first two cases but not after a time-out, so a caller tells the outcomes apart by StopSearch and
// TargetObject.
engine::Task ClickGuideItem::Search(std::shared_ptr<ClickGuideItem> self, Call call) {
  GuideManager* manager = GuideManager::Instance();
  const std::string path = self->TargetPath.value_or("");
  // Each search restarts the clock, so when Run has to search again the new search gets the full
  // TimeOutLimit.
  self->findTime = engine::Time::realtimeSinceStartup();
  self->TargetObject = engine::GameObject::Find(path);
  Utils::Log("find target begin   " + path);
  // Keeps the collider call to one per search. It is made at once when the object already exists,
  // otherwise on the second pass, whether or not the object has turned up by then.
  bool locked = false;
  if (self->TargetObject) {
    manager->DisableOtherColliders({});
    locked = true;
  }
  for (bool first = true;; first = false) {
    if (!first) {
      self->TargetObject = engine::GameObject::Find(path);
      if (!locked) {
        manager->DisableOtherColliders({});
        locked = true;
      }
      // The time-out is tested before the found target: a late find does not save a search
      // that has run out.
      if (self->TimeOutCall &&
          engine::Time::realtimeSinceStartup() - self->findTime > manager->TimeOutLimit) {
        // Calling a local copy keeps the callback intact even if the handler replaces the member.
        // Clearing the member afterwards makes it fire once, and the stop flag makes Run leave
        // without confirming a target.
        TorvikHot::Callback<> timeOut = self->TimeOutCall;
        timeOut();
        self->TimeOutCall = {};
        self->StopSearch = true;
        co_return;
      }
    }
    // Tested before the stop flag, so a valid target is kept even if the step was stopped during
    // the wait; Run checks the flag again for itself.
    if (IsValidTarget(self->TargetObject.get())) {
      if (call) call();
      co_return;
    }
    // An object that exists but is inactive or not drawn is dropped, so a stopped search does not
    // leave it behind as the target.
    self->TargetObject = nullptr;
    if (self->StopSearch) {
      if (call) call();
      co_return;
    }
    // This wait follows game time while the limit is measured in real time, so during a pause a
    // time-out is noticed only once game time moves again.
    co_await engine::WaitForSeconds(0.1);
  }
}

engine::Task ClickGuideItem::DoGuide() { return Run(Self<ClickGuideItem>()); }

engine::Task ClickGuideItem::Run(std::shared_ptr<ClickGuideItem> self) {
  GuideManager* manager = GuideManager::Instance();
  self->TimeOutCall = TorvikHot::Callback<>::Bind(manager, &GuideManager::OnFindTargetTimeOut);
  // A second search, this one timed (the queue's search found the first key step's target
  // without a limit); a target that vanished meanwhile is searched anew.
  for (;;) {
    engine::Task search = self->FindTarget({});
    co_await search;
    if (self->StopSearch) co_return;
    if (self->TargetObject) break;
  }
  engine::GameObject* target = self->TargetObject.get();
  Utils::Log("find targetObj: " + target->name() + "  path: " + self->TargetPath.value_or("") +
             " disable colliders. ");
  // The listener has to be in place before the confirmation message, because GuideEventListener
  // answers that message by starting the automatic click.
  self->AttachListener(target);
  self->BeforeConfirm(target);
  target->SendMessage("OnGuideTargetConfirm", {}, engine::SendMessageOptions::DontRequireReceiver);
  // The search made this call with an empty list; now the target is named as the exception.
  manager->DisableOtherColliders({target});
  GuideUI* ui = manager->GetGuideUI(self->Type);
  if (ui == nullptr) throw std::runtime_error("no guide overlay for type " + std::to_string(self->Type));
  manager->ShowGuideUI(ui->GenerateGuideUI(self));
}

void ClickGuideItem::AttachListener(engine::GameObject* target) {
  // An enabled listener is reused, since two of them would advance the guide twice on one click.
  if (LiveListener<GuideEventListener>(target) == nullptr) target->AddComponent<GuideEventListener>();
}

void ClickGuideItem::Parse(const engine::OrderedJson& json) {
  Type = engine::json::RequireInt32(json, "type");
  TargetPath = engine::json::RequireString(json, "path");
  TipString = engine::json::RequireString(json, "tipStr");
  isShowEffect = engine::json::OptionalBool(json, "showEffect", true);
  effectType = engine::json::OptionalInt32(json, "effectType", 0);
}

// The base call raises the stop flag, which ends a running search at its next poll. The listeners
// are then removed at once, so a later click on the target cannot advance the guide for a stopped
// step.
void ClickGuideItem::StopGuide() {
  GuideItem::StopGuide();
  if (engine::GameObject* target = TargetObject.get())
    for (GuideEventListener* listener : target->GetComponents<GuideEventListener>())
      engine::Object::DestroyImmediate(listener);
}

void BuildingClickGuideItem::StopGuide() {
  ClickGuideItem::StopGuide();
  if (engine::GameObject* target = TargetObject.get())
    for (BuildingClickListener* listener : target->GetComponents<BuildingClickListener>())
      engine::Object::DestroyImmediate(listener);
}

void BuildingClickGuideItem::AttachListener(engine::GameObject* target) {
  if (LiveListener<BuildingClickListener>(target) == nullptr) target->AddComponent<BuildingClickListener>();
}

// The result is ignored: without a script state or table the step goes on, but a missing or
// failing function throws and ends the run before the confirmation.
void BuildingClickGuideItem::BeforeConfirm(engine::GameObject* target) {
  CallGuideLocalManager("SelectCityBuilding", engine::lua::ObjectValue(target));
}

// Returns false when the script state or the table is absent and true once the call has succeeded.
bool CallGuideLocalManager(const std::string& function, const engine::lua::LuaValue& argument) {
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  if (state == nullptr) return false;
  engine::lua::LuaTable table = state->GetTable("GuideLocalManager");
  if (!table.Valid()) return false;
  const engine::lua::LuaValue field = table.Get(function);
  const auto* fn = field.As<engine::lua::LuaFunction>();
  if (fn == nullptr) throw std::runtime_error("GuideLocalManager." + function + " is not a function");
  if (!fn->Call({argument})) throw std::runtime_error("GuideLocalManager." + function + " failed");
  return true;
}

}  // namespace Guide
