#pragma once
// An authoring aid: while it exists it takes over the UI toolkit's seven global hooks, flashes the
// touched object and hands each event to the current tool; a tool that recognises the event
// builds one step object, which the recorder appends to its JSON array (keys in order) and its
// list of operation names. Destroying it leaves no handler on the hooks (nothing is restored).
// The front end that picks the tool and saves the array is not part of the library.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/guide_record_tools.h"
#include "platform/codec/ordered_json.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_atlas.h"

namespace Guide {

class GuideRecorder : public engine::MonoBehaviour {
 public:
  // Index of the current tool in Tools.
  static inline std::int32_t ToolbarInt = 0;

  engine::Ref<engine::UIAtlas> Atlas;  // holds the flash sprite "panel_battle_2"
  std::vector<std::string> Operations;
  std::vector<std::shared_ptr<GuideRecordTool>> Tools;
  std::string dragStart;

  void SetTools(std::vector<std::shared_ptr<GuideRecordTool>> tools);
  // The current tool, or null (with a warning) when ToolbarInt lies outside Tools.
  GuideRecordTool* CurrentTool();
  engine::OrderedJson& GuideJson();
  void set_GuideJson(engine::OrderedJson json) { guideJson_ = std::move(json); }
  void AddGuideData(const std::string& name, const engine::OrderedJson& data);
  void RemoveGuideData(std::size_t idx);
  void ClearTemp() { dragStart.clear(); }
  // The full path from the top object down ("P/B"), the form steps resolve; none for no object.
  static std::optional<std::string> GetTargetPath(engine::GameObject* obj);

  // The hook handlers.
  void UIOnClick(engine::GameObject* obj);
  void DragStart(engine::GameObject* obj);
  void Drag(engine::GameObject* obj, engine::Vector2 delta);
  void DragOver(engine::GameObject* go, engine::GameObject* obj);
  void DragOut(engine::GameObject* go, engine::GameObject* obj);
  void DragEnd(engine::GameObject* go);
  void Drop(engine::GameObject* go, engine::GameObject* obj);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Flash(engine::GameObject* obj);
  std::optional<engine::OrderedJson> guideJson_;
};

}  // namespace Guide
