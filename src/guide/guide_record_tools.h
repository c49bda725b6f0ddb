/*
 * Declares the tool hierarchy that the recorder drives through base pointers. An event reaches a
 * virtual handler of the current tool; a handler that records ends in TriggerAddGuide, which calls
 * the callback installed by GuideRecorder::SetTools. Settings are read when the event arrives, so
 * they have to be set before the click or drop they should apply to. The choice of base class
 * matters: tools under ClickRecordTool inherit working click and drop handlers, those directly
 * under GuideRecordTool start with empty ones.
 */
#pragma once
// The recorder's tools: each turns the UI events it recognises into one step object of the
// step-list JSON and hands it back through OnAddGuideData. Their tool-bar front end is not part of
// the library: BuildUI does nothing, and the settings fields are set by whoever drives them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/codec/ordered_json.h"
#include "platform/core/math.h"
#include "platform/scene/game_object.h"

namespace Guide {

// The handlers have empty bodies instead of being pure virtual, so a tool overrides just the
// events it records and the recorder can forward every event without asking.
class GuideRecordTool {
 public:
  using AddGuideData = std::function<void(const std::string& name, const engine::OrderedJson& json)>;

  explicit GuideRecordTool(std::string name) : ToolName(std::move(name)) {}
  // Virtual because derived tools are handled, and may be deleted, as GuideRecordTool.
  virtual ~GuideRecordTool() = default;

  std::string ToolName;
  // Stays empty until the tool is given to GuideRecorder::SetTools.
  AddGuideData OnAddGuideData;

  virtual void BuildUI() {}
  virtual void DragStart(engine::GameObject* obj) { (void)obj; }
  virtual void Drag(engine::GameObject* obj, engine::Vector2 delta) {
    (void)obj;
    (void)delta;
  }
  // `go` is the object dropped on, `obj` the dragged one.
  virtual void Drop(engine::GameObject* go, engine::GameObject* obj) {
    (void)go;
    (void)obj;
  }
  // Here too `go` is the object under the pointer's drag and `obj` the second argument of the
  // hook, passed on in the hook's order.
  virtual void DragOver(engine::GameObject* go, engine::GameObject* obj) {
    (void)go;
    (void)obj;
  }
  virtual void DragOut(engine::GameObject* go, engine::GameObject* obj) {
    (void)go;
    (void)obj;
  }
  virtual void DragEnd(engine::GameObject* go) { (void)go; }
  virtual void OnClick(engine::GameObject* obj) { (void)obj; }

  // Without a callback the step is dropped silently, so a tool can be driven on its own without a
  // recorder.
  void TriggerAddGuide(const std::string& name, const engine::OrderedJson& json) {
    if (OnAddGuideData) OnAddGuideData(name, json);
  }

 protected:
  // The step records the tools build (keys in this order).
  static engine::OrderedJson ClickStep(engine::GameObject* obj, bool showEffect, std::int32_t effectType,
                                       const std::string& tip);
  // Takes the dragged object first, the reverse of the order in which Drop receives the two.
  static engine::OrderedJson DragStep(engine::GameObject* dragged, engine::GameObject* target,
                                      const std::string& tip);
  // Shared by the building, skill and Lua tools, whose click steps therefore all have the same
  // shape.
  static engine::OrderedJson BuildingStep(engine::GameObject* obj, const std::string& tip);
  static engine::OrderedJson CameraStep(engine::GameObject* dragged, const std::string& tip,
                                        const std::string& position);
  static std::string DragName(engine::GameObject* dragged, engine::GameObject* target);
};

// Clicks record click steps, drops drag steps.
class ClickRecordTool : public GuideRecordTool {
 public:
  explicit ClickRecordTool(std::string name = "Click") : GuideRecordTool(std::move(name)) {}
  std::string TipString;
  // Copied into click steps only; drag steps carry the tip but no effect keys.
  bool isShowEffect = true;
  std::int32_t effectType = 0;

  void OnClick(engine::GameObject* obj) override;
  void Drop(engine::GameObject* go, engine::GameObject* obj) override;
};

// Replaces the click step alone; a drop still records the inherited drag step of type 1.
class BuildingClickGuideRecorder : public ClickRecordTool {
 public:
  BuildingClickGuideRecorder() : ClickRecordTool("Building click") {}
  void OnClick(engine::GameObject* obj) override;
};

// Replaces both handlers: a click gives a type 3 step, a drop a type 4 step with a position.
class SpellSkillGuideRecorder : public ClickRecordTool {
 public:
  SpellSkillGuideRecorder() : ClickRecordTool("Skill click") {}
  // Goes unparsed into both the operation name and the step's "position" key; when empty it is
  // still written.
  std::string position;
  void OnClick(engine::GameObject* obj) override;
  void Drop(engine::GameObject* go, engine::GameObject* obj) override;
};

// Derives from the plain base, so it has its own tip text and its drops record nothing.
class LuaRecordTool : public GuideRecordTool {
 public:
  LuaRecordTool() : GuideRecordTool("Lua Guide") {}
  std::string TipString;
  void OnClick(engine::GameObject* obj) override;
};

// Without overrides of its own, this tool records clicks as type 0 and drops as type 1, like its
// base. A setting added to such a class reaches the JSON only once an override writes it there.
class MoveCameraGuideRecorder : public ClickRecordTool {
 public:
  MoveCameraGuideRecorder() : ClickRecordTool("Move Camera") {}
  std::string curPosition;
};

class WaitingFinishRecorder : public ClickRecordTool {
 public:
  WaitingFinishRecorder() : ClickRecordTool("Waiting...") {}
  bool isWin = true;
};

class FindResNodeRecorder : public ClickRecordTool {
 public:
  FindResNodeRecorder() : ClickRecordTool("Find Res Node") {}
  std::string curPosition;
};

// Differs from the plain click tool in its name only.
class FindFarmGuideRecorder : public ClickRecordTool {
 public:
  FindFarmGuideRecorder() : ClickRecordTool("Find Farm") {}
};

class WaitingNextGuideRecorder : public ClickRecordTool {
 public:
  WaitingNextGuideRecorder() : ClickRecordTool("WaitingNext") {}
  float waitingTime = 0;
  bool isPauseBattle = false;
};

// The tools below record nothing; they carry only their settings.
class ScenarioRecordTool : public GuideRecordTool {
 public:
  ScenarioRecordTool() : GuideRecordTool("Scenario") {}
  std::string Story;
};

// Selecting such a tool is still valid for CurrentTool, so events end in the empty handlers
// without the warning given for a bad index.
class SwitchSceneGuideRecorder : public GuideRecordTool {
 public:
  SwitchSceneGuideRecorder() : GuideRecordTool("Switch Scene") {}
};

class WaitingMarchGuideRecorder : public GuideRecordTool {
 public:
  WaitingMarchGuideRecorder() : GuideRecordTool("Waiting March") {}
};

class SpecialWaitGuideRecorder : public GuideRecordTool {
 public:
  SpecialWaitGuideRecorder() : GuideRecordTool("Wait ") {}
  std::int32_t eventType = 0;
  float param = 0;
};

class SpeedUPGuideRecorder : public GuideRecordTool {
 public:
  SpeedUPGuideRecorder() : GuideRecordTool("SpeedUP") {}
  std::int32_t RadioSelected = 0;
};

class TutorialBattleFinishGuideRecorder : public GuideRecordTool {
 public:
  TutorialBattleFinishGuideRecorder() : GuideRecordTool("battle finish") {}
};

class InstanceFinishGuideRecorder : public GuideRecordTool {
 public:
  InstanceFinishGuideRecorder() : GuideRecordTool("Instance finish") {}
};

class CityCameraGuideRecorder : public GuideRecordTool {
 public:
  CityCameraGuideRecorder() : GuideRecordTool("City Camera") {}
  float distance = 0;
  float angle = 0;
};

class BigMapMoToGuideRecorder : public GuideRecordTool {
 public:
  BigMapMoToGuideRecorder() : GuideRecordTool("BigMap MoTo") {}
  std::int32_t x = 0;
  std::int32_t y = 0;
};

}  // namespace Guide
