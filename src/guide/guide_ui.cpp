// The overlay builders and the arrow's follow task.
#include "guide/guide_ui.h"

#include <stdexcept>

#include "assets/bundle_manager.h"
#include "guide/drag_guide_item.h"
#include "guide/guide_behaviour.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui_arrow.h"
#include "guide/guide_utils.h"
#include "guide/scenario_guide_item.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace Guide {
namespace {

// Used by both the click and the drag builder, so a change to this template affects both.
constexpr const char* kArrowTemplate = "GuideUI_Arrow.prefab";
constexpr const char* kStoryTemplate = "ScenarioGuideUI.prefab";

// The tip or story label: shown with the text, hidden without one.
void ShowLabel(engine::GameObject* overlay, const std::string& text) {
  auto* label = overlay->GetComponentInChildren<engine::UILabel>(true);
  if (label == nullptr) return;
  label->gameObject()->SetActive(!text.empty());
  if (!text.empty()) label->text = text;
}

// Looks at the root object only; a sprite on a child does not count.
engine::UISprite& ArrowSprite(engine::GameObject* arrow) {
  auto* sprite = arrow->GetComponent<engine::UISprite>();
  if (sprite == nullptr) throw std::runtime_error(std::string(kArrowTemplate) + " has no sprite on its root");
  return *sprite;
}

// Sizes the arrow to the target and scales the click effect, every frame while the arrow lives.
// A target that goes away takes the arrow with it and the step is run again, guarded like every
// step: a failing rerun must not leave the guide current for good.
engine::Task Follow(ClickGuideUIImp* builder, engine::Ref<engine::GameObject> arrow,
                    engine::Ref<engine::GameObject> target, std::shared_ptr<GuideItem> step) {
  GuideManager* manager = GuideManager::Instance();
  for (;;) {
    if (!target) {
      Utils::LogError("Check target is NULL.");
      // By now the manager may show another overlay, which must not be destroyed for this arrow's
      // sake.
      if (manager->LastGuideUI() == arrow.get()) manager->DestroyGuideUI();
      if (step) manager->StartStepTask(step->DoGuide());
      co_return;
    }
    // Measured anew each frame, so the arrow follows a target that moves or changes size. The
    // builder is a raw pointer and must outlive this task.
    const GuideUI::TargetPosSize at = builder->CaculateTargetPosSize(target.get());
    engine::UISprite& sprite = ArrowSprite(arrow.get());
    // Comes on top of the 10 already added in the measurement: a box of 100 by 50 measures 110 by
    // 60 and gives a sprite of 120 by 70.
    sprite.width = at.width + 10;
    sprite.height = at.height + 10;
    std::int32_t w = at.width;
    // If either side is under 125 the effect is sized as for 200, so small or flat targets still
    // get a visible one. A measured 300 by 60 gives 200 / 160 * 667 = 833.75; 160 by 160 gives
    // 667.
    if (at.width < 125 || at.height < 125) w = 200;
    // The effect child is optional; without it only the sprite is adjusted.
    if (engine::Transform* effect = arrow->transform()->Find("df_ui_dianji")) {
      const float s = static_cast<float>(w) / 160.0f * 667.0f;
      effect->set_localScale({s, s, s});
    }
    arrow->transform()->set_position(at.pos);
    co_await engine::NextFrame{};
  }
}

}  // namespace

// Never returns null: a missing asset, an asset without a graph and a failed copy all throw. The
// caller has to destroy the copy if its own setup fails afterwards.
engine::GameObject* InstantiateGuideTemplate(const char* name) {
  auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph) throw std::runtime_error(std::string("guide template not found: ") + name);
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* go = engine::Instantiate(*graph, options);
  if (go == nullptr) throw std::runtime_error(std::string("guide template not made: ") + name);
  return go;
}

GuideUI::TargetPosSize GuideUI::CaculateTargetPosSize(engine::GameObject* target) const {
  TargetPosSize out;
  if (target == nullptr) return out;
  // The target may be drawn by a different camera than the overlay, so its own is looked up by
  // layer.
  engine::UICamera* camera = engine::UICamera::FindCameraDrawingLayer(target->layer());
  if (camera == nullptr) {
    Utils::LogWarning("targetCamera is null.");
    return out;
  }
  engine::Vector3 centre = target->transform()->position();
  if (const auto* box = target->GetComponent<engine::BoxCollider>()) {
    out.width = static_cast<std::int32_t>(box->size.x) + 10;
    out.height = static_cast<std::int32_t>(box->size.y) + 10;
    // The collider's centre can lie away from the object's pivot; the arrow should sit on the
    // clickable area.
    centre = target->transform()->TransformPoint(box->center);
  }
  engine::UICamera* guideCamera = GuideManager::Instance()->uiCamera();
  if (guideCamera == nullptr) throw std::runtime_error("the guide root has no camera");
  // Goes through screen space: the target's camera gives the screen point and the guide camera
  // turns it back into a world point, so both coincide on screen even when the cameras differ. The
  // depth is then set to 0.
  const engine::Vector3 world = guideCamera->ScreenToWorldPoint(camera->WorldToScreenPoint(centre));
  out.pos = {world.x, world.y, 0};
  return out;
}

engine::GameObject* ClickGuideUIImp::GenerateGuideUI(const std::shared_ptr<GuideItem>& step) {
  // Stored before anything can throw, so it names this step even when building the arrow fails.
  item = step;
  engine::GameObject* arrow = InstantiateGuideTemplate(kArrowTemplate);
  try {
    // The result is unused; the call makes a template without a sprite fail here, before the
    // follow task is started.
    ArrowSprite(arrow);
    auto* component = arrow->GetComponent<GuideUIArrow>();
    if (component == nullptr) throw std::runtime_error(std::string(kArrowTemplate) + " has no GuideUIArrow");
    // The task runs on a component of the arrow itself and uses the arrow without checking it, so
    // it must not be moved to a host that outlives the arrow.
    arrow->AddComponent<GuideBehaviour>()->StartCoroutine(Follow(this, arrow, step->TargetObject, step));
    component->SetEffectState(step->isShowEffect, step->effectType);
    ShowLabel(arrow, step->TipString);
  } catch (...) {
    // Removes the half-built arrow at once, then lets the caller see the original error.
    engine::Object::DestroyImmediate(arrow);
    throw;
  }
  return arrow;
}

engine::GameObject* DragGuideUIImp::GenerateGuideUI(const std::shared_ptr<GuideItem>& step) {
  auto* drag = dynamic_cast<DragGuideItem*>(step.get());
  engine::GameObject* arrow = InstantiateGuideTemplate(kArrowTemplate);
  try {
    engine::UISprite& sprite = ArrowSprite(arrow);
    // A step of another kind yields null and so a zero size at the origin, which makes a 10 by 10
    // sprite. The arrow is placed once, on the object to be dragged, and does not follow it.
    const TargetPosSize at = CaculateTargetPosSize(drag ? drag->FromObj.get() : nullptr);
    sprite.width = at.width + 10;
    sprite.height = at.height + 10;
    arrow->transform()->set_position(at.pos);
    ShowLabel(arrow, step->TipString);
  } catch (...) {
    engine::Object::DestroyImmediate(arrow);
    throw;
  }
  return arrow;
}

engine::GameObject* ScenarioGuideUIImp::GenerateGuideUI(const std::shared_ptr<GuideItem>& step) {
  engine::GameObject* panel = InstantiateGuideTemplate(kStoryTemplate);
  // The effect is optional and is switched on here in case the template holds it inactive.
  if (engine::Transform* effect = panel->transform()->Find("effect")) effect->gameObject()->SetActive(true);
  auto* story = dynamic_cast<ScenarioGuideItem*>(step.get());
  // A step that is not a scenario step gives an empty text, which hides the label.
  ShowLabel(panel, story ? story->Story : std::string());
  return panel;
}

// The returned object existed before the call, unlike the copies the other builders make; it is
// null when the step or its target is missing.
engine::GameObject* MoveCameraUIImp::GenerateGuideUI(const std::shared_ptr<GuideItem>& step) {
  return step ? step->TargetObject.get() : nullptr;
}

}  // namespace Guide
