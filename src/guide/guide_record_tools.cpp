/*
 * Turns recognised UI events into step records. A handler composes a display name and a JSON step,
 * then passes both to TriggerAddGuide, which hands them to the recorder. The "type" number decides
 * which other keys a step has, so the builders and whatever reads the steps must agree on both.
 */
#include "guide/guide_record_tools.h"

#include "guide/guide_recorder.h"

namespace Guide {
namespace {

// A missing object is written as JSON null, so the key stays in the step.
engine::OrderedJson PathJson(engine::GameObject* obj) {
  std::optional<std::string> path = GuideRecorder::GetTargetPath(obj);
  return path ? engine::OrderedJson(*path) : engine::OrderedJson(nullptr);
}

}  // namespace

// With default settings, a click on B under P gives type 0, path "P/B", showEffect true,
// effectType 0 and an empty tipStr.
engine::OrderedJson GuideRecordTool::ClickStep(engine::GameObject* obj, bool showEffect,
                                               std::int32_t effectType, const std::string& tip) {
  engine::OrderedJson step;
  step["type"] = 0;
  step["path"] = PathJson(obj);
  step["showEffect"] = showEffect;
  step["effectType"] = effectType;
  step["tipStr"] = tip;
  return step;
}

// Has "from" and "to" in place of "path"; either may be null.
engine::OrderedJson GuideRecordTool::DragStep(engine::GameObject* dragged, engine::GameObject* target,
                                              const std::string& tip) {
  engine::OrderedJson step;
  step["type"] = 1;
  step["from"] = PathJson(dragged);
  step["to"] = PathJson(target);
  step["tipStr"] = tip;
  return step;
}

engine::OrderedJson GuideRecordTool::BuildingStep(engine::GameObject* obj, const std::string& tip) {
  engine::OrderedJson step;
  step["type"] = 3;
  step["path"] = PathJson(obj);
  step["tipStr"] = tip;
  return step;
}

engine::OrderedJson GuideRecordTool::CameraStep(engine::GameObject* dragged, const std::string& tip,
                                                const std::string& position) {
  engine::OrderedJson step;
  step["type"] = 4;
  step["path"] = PathJson(dragged);
  step["tipStr"] = tip;
  step["position"] = position;
  return step;
}

// Accepts null on both sides: A dropped on nothing reads "A -> ".
std::string GuideRecordTool::DragName(engine::GameObject* dragged, engine::GameObject* target) {
  return (dragged ? dragged->name() : std::string()) + " -> " + (target ? target->name() : std::string());
}

// `obj` must not be null, since its name is read directly; GuideRecorder::UIOnClick filters null
// out first.
void ClickRecordTool::OnClick(engine::GameObject* obj) {
  TriggerAddGuide(obj->name(), ClickStep(obj, isShowEffect, effectType, TipString));
}

// The arguments are swapped on purpose: dragging A onto B arrives as go = B, obj = A and is
// recorded from A to B.
void ClickRecordTool::Drop(engine::GameObject* go, engine::GameObject* obj) {
  TriggerAddGuide(DragName(obj, go), DragStep(obj, go, TipString));
}

void BuildingClickGuideRecorder::OnClick(engine::GameObject* obj) {
  TriggerAddGuide(obj->name(), BuildingStep(obj, TipString));
}

void SpellSkillGuideRecorder::OnClick(engine::GameObject* obj) {
  TriggerAddGuide(obj->name(), BuildingStep(obj, TipString));
}

// The object dropped on plays no part; the destination is the `position` setting as it stands at
// the moment of the drop.
void SpellSkillGuideRecorder::Drop(engine::GameObject* go, engine::GameObject* obj) {
  (void)go;
  TriggerAddGuide((obj ? obj->name() : std::string()) + " -> " + position,
                  CameraStep(obj, TipString, position));
}

void LuaRecordTool::OnClick(engine::GameObject* obj) {
  TriggerAddGuide(obj->name(), BuildingStep(obj, TipString));
}

}  // namespace Guide
