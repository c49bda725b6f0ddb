#pragma once
// The click step (type 0) and the building-click step (type 3): find the target by hierarchy
// path, polling every 0.1 s of game time (the search times out while `TimeOutCall` is set), lock
// input to it, show the arrow and wait for the target's listener to call NextStep.
#include <string>

#include "guide/guide_item.h"
#include "platform/lua/lua_value.h"

namespace Guide {

class ClickGuideItem : public GuideItem {
 public:
  engine::Task FindTarget(Call call) override;
  engine::Task DoGuide() override;
  void Parse(const engine::OrderedJson& json) override;
  void StopGuide() override;
  std::string Description() override { return "Click:" + TargetPath.value_or(""); }

  // Found, active in the hierarchy, and drawn by a camera that is on (or by none).
  static bool IsValidTarget(engine::GameObject* target);

 protected:
  // Step 5 of the confirmation: the listener the target gets.
  virtual void AttachListener(engine::GameObject* target);
  // Between the listener and the confirmation message (building steps call the scripts).
  virtual void BeforeConfirm(engine::GameObject* target) { (void)target; }

 private:
  static engine::Task Search(std::shared_ptr<ClickGuideItem> self, Call call);
  static engine::Task Run(std::shared_ptr<ClickGuideItem> self);
};

class BuildingClickGuideItem : public ClickGuideItem {
 public:
  void StopGuide() override;
  std::string Description() override { return "Click building: " + TargetPath.value_or(""); }

 protected:
  void AttachListener(engine::GameObject* target) override;
  // Calls the scripts' GuideLocalManager.SelectCityBuilding(target) when that table exists.
  void BeforeConfirm(engine::GameObject* target) override;
};

// The global table "GuideLocalManager" of the script state, invalid when there is none (no state
// or no such table); its field `function` is called as a plain function with `argument`.
// Throws when the field is no function or the call raises a script error.
bool CallGuideLocalManager(const std::string& function, const engine::lua::LuaValue& argument);

}  // namespace Guide
