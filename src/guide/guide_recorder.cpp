/*
 * Routes the global UI hooks to one selected tool and collects the steps it reports. Awake
 * installs the handlers; each of them looks up the current tool again, so changing ToolbarInt
 * takes effect with the next event. The tool answers through the callback set in SetTools, which
 * ends in AddGuideData. The JSON array and Operations run in parallel: entry i of one belongs to
 * entry i of the other.
 */
#include "guide/guide_recorder.h"

#include <climits>

#include "guide/guide_utils.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_tweener.h"

namespace Guide {

void GuideRecorder::Awake() {
  using engine::GameObject;
  using engine::UICamera;
  // The handlers capture a raw `this`, so they may not outlive the recorder; OnDestroy has to
  // clear every hook set here.
  UICamera::onClick.Set([this](GameObject* obj) { UIOnClick(obj); });
  UICamera::onDragStart.Set([this](GameObject* obj) { DragStart(obj); });
  UICamera::onDrag.Set([this](GameObject* obj, engine::Vector2 delta) { Drag(obj, delta); });
  UICamera::onDragOver.Set([this](GameObject* go, GameObject* obj) { DragOver(go, obj); });
  UICamera::onDragOut.Set([this](GameObject* go, GameObject* obj) { DragOut(go, obj); });
  UICamera::onDragEnd.Set([this](GameObject* go) { DragEnd(go); });
  UICamera::onDrop.Set([this](GameObject* go, GameObject* obj) { Drop(go, obj); });
}

void GuideRecorder::OnDestroy() {
  using engine::UICamera;
  UICamera::onClick.Set({});
  UICamera::onDragStart.Set({});
  UICamera::onDrag.Set({});
  UICamera::onDragOver.Set({});
  UICamera::onDragOut.Set({});
  UICamera::onDragEnd.Set({});
  UICamera::onDrop.Set({});
}

// Tools must come in through here: one pushed straight into Tools has no callback and its steps
// are lost. Entries must not be null, as the loop dereferences them.
void GuideRecorder::SetTools(std::vector<std::shared_ptr<GuideRecordTool>> tools) {
  Tools = std::move(tools);
  for (const auto& tool : Tools)
    tool->OnAddGuideData = [this](const std::string& name, const engine::OrderedJson& data) {
      AddGuideData(name, data);
    };
}

GuideRecordTool* GuideRecorder::CurrentTool() {
  // The range is tested before the element is touched. With three tools 0 to 2 pass, while -1, 3
  // or an empty slot give the warning and null.
  if (ToolbarInt < 0 || static_cast<std::size_t>(ToolbarInt) >= Tools.size() || !Tools[ToolbarInt]) {
    engine::Debug::LogWarning("GuideRecorder: no tool " + std::to_string(ToolbarInt) + " among " +
                              std::to_string(Tools.size()) + ", event ignored");
    return nullptr;
  }
  // Tools keeps ownership; the pointer is good only while the tool stays in the list.
  return Tools[ToolbarInt].get();
}

engine::OrderedJson& GuideRecorder::GuideJson() {
  // Created as an array on first use, so a recording without steps is an empty array and not JSON
  // null.
  if (!guideJson_) guideJson_ = engine::OrderedJson::array();
  return *guideJson_;
}

void GuideRecorder::AddGuideData(const std::string& name, const engine::OrderedJson& data) {
  GuideJson().push_back(data);
  Operations.push_back(name);
  Utils::Log("AddGuideData " + name);
}

void GuideRecorder::RemoveGuideData(std::size_t idx) {
  engine::OrderedJson& json = GuideJson();
  // Both sizes are checked because set_GuideJson replaces the array alone. With 5 steps but 2
  // names, index 3 removes nothing.
  if (idx >= json.size() || idx >= Operations.size()) return;
  json.erase(idx);
  Operations.erase(Operations.begin() + static_cast<std::ptrdiff_t>(idx));
}

std::optional<std::string> GuideRecorder::GetTargetPath(engine::GameObject* obj) {
  if (obj == nullptr) return std::nullopt;
  std::string path = obj->name();
  // Climbs to the root, putting each parent in front: "C", then "B/C", then "A/B/C".
  for (engine::Transform* at = obj->transform()->parent(); at != nullptr; at = at->parent())
    path = at->gameObject()->name() + "/" + path;
  return path;
}

void GuideRecorder::UIOnClick(engine::GameObject* obj) {
  ClearTemp();
  // Tools read the clicked object's name unchecked, so a click on nothing must stop here.
  if (obj == nullptr) return;
  Flash(obj);
  if (GuideRecordTool* tool = CurrentTool()) tool->OnClick(obj);
}

void GuideRecorder::DragStart(engine::GameObject* obj) {
  ClearTemp();
  Flash(obj);
  if (GuideRecordTool* tool = CurrentTool()) tool->DragStart(obj);
}

// No flash here, since each one creates a new object and drag events repeat during a drag.
void GuideRecorder::Drag(engine::GameObject* obj, engine::Vector2 delta) {
  if (GuideRecordTool* tool = CurrentTool()) tool->Drag(obj, delta);
}

void GuideRecorder::DragOver(engine::GameObject* go, engine::GameObject* obj) {
  if (GuideRecordTool* tool = CurrentTool()) tool->DragOver(go, obj);
}

void GuideRecorder::DragOut(engine::GameObject* go, engine::GameObject* obj) {
  if (GuideRecordTool* tool = CurrentTool()) tool->DragOut(go, obj);
}

void GuideRecorder::DragEnd(engine::GameObject* go) {
  if (GuideRecordTool* tool = CurrentTool()) tool->DragEnd(go);
}

void GuideRecorder::Drop(engine::GameObject* go, engine::GameObject* obj) {
  // Marks the object dropped on, not the dragged one.
  Flash(go);
  if (GuideRecordTool* tool = CurrentTool()) tool->Drop(go, obj);
}

void GuideRecorder::Flash(engine::GameObject* obj) {
  if (obj == nullptr) return;
  const auto* box = obj->GetComponent<engine::BoxCollider>();
  // The collider supplies the size of the flash, so an object without one is not marked.
  if (box == nullptr) return;
  engine::GameObject* flash = engine::GameObject::Create("Flash");
  flash->transform()->SetParent(transform(), false);
  flash->set_layer(gameObject()->layer());
  auto* sprite = flash->AddComponent<engine::UISprite>();
  sprite->atlas = Atlas;
  sprite->spriteName = "panel_battle_2";
  sprite->depth = INT_MAX;
  const engine::Vector3 at = obj->transform()->position();
  flash->transform()->set_position({at.x, at.y, 0});
  // The fraction is cut off before the margin is added: a box of 100.7 by 40 gives 120 by 60.
  sprite->width = static_cast<int>(box->size.x) + 20;
  sprite->height = static_cast<int>(box->size.y) + 20;
  engine::TweenAlpha* fade = engine::TweenAlpha::Begin(flash, 0.4f, 0);
  fade->method = engine::UITweener::Method::EaseOut;
  // The flash may be gone before the fade ends, for instance with its parent, so the callback
  // holds a checked reference and not a raw pointer.
  engine::Ref<engine::GameObject> done(flash);
  fade->SetOnFinished(engine::EventDelegate([done] {
    if (done) engine::Object::Destroy(done.get());
  }));
}

}  // namespace Guide

// Atlas is the one field registered here; the tools have to be supplied in code.
ENGINE_REGISTER_TYPE(Guide::GuideRecorder, "Guide.GuideRecorder", engine::MonoBehaviour,
                     .Field("Atlas", &Guide::GuideRecorder::Atlas))
