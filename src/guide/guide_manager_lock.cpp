// The guide manager's input lock, its click hook, the guide root and the shown overlay.
#include <algorithm>
#include <stdexcept>

#include "guide/guide_manager.h"
#include "guide/guide_ui.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"

namespace Guide {

// Only a current no_force guide turns the lock off; with no guide at all it applies. Reset relies
// on this: it clears currentGuide before EnableColliders, so colliders come back on even after a
// no_force guide.
bool GuideManager::LockApplies() const {
  return !(currentGuide && currentGuide->GuideType == GuideSum::Type::no_force);
}

void GuideManager::DisableOtherColliders(const std::vector<engine::GameObject*>& objs) {
  if (!LockApplies()) return;
  // DelayedUnlock reads this two frames after a guide finishes and leaves input locked if the next
  // guide has locked it meanwhile.
  currentStepDisableCollider = true;
  for (engine::BoxCollider* box : engine::ObjectsInMemory<engine::BoxCollider>()) {
    // Targets are switched on even if they were off before; an empty list switches off every box
    // collider found.
    const bool target = std::find(objs.begin(), objs.end(), box->gameObject()) != objs.end();
    box->set_enabled(target);
  }
}

void GuideManager::EnableColliders() {
  if (!LockApplies()) return;
  for (engine::BoxCollider* box : engine::ObjectsInMemory<engine::BoxCollider>()) box->set_enabled(true);
}

// A narrower lock that touches only the tree under obj's topmost ancestor and skips that
// ancestor's own collider. It neither asks LockApplies nor sets currentStepDisableCollider.
void GuideManager::DisableOC1(engine::GameObject* obj) {
  if (obj == nullptr) return;
  engine::Transform* top = obj->transform();
  while (top->parent() != nullptr) top = top->parent();
  for (engine::BoxCollider* box : top->gameObject()->GetComponentsInChildren<engine::BoxCollider>()) {
    if (box->gameObject() == top->gameObject()) continue;
    box->set_enabled(box->gameObject() == obj);
  }
  OnDisableOtherColliders(obj);
}

bool GuideManager::IsCurrentGuideForbidenEvents() const {
  return !currentGuide || currentGuide->GuideType == GuideSum::Type::force;
}

void GuideManager::UIEventOnCLick(engine::GameObject* obj) {
  if (!inGuide_ || !guideEnumerator_ || !guideEnumerator_->current || !currentGuide) return;
  if (currentGuide->GuideType != GuideSum::Type::no_force) return;
  // Compares the exact object, so a click on a child of the target also ends the guide.
  if (guideEnumerator_->current->TargetObject.get() != obj) Reset();
}

void GuideManager::InitComponent() {
  // Found by name, so repeated calls reuse one root, which survives scene loads until Reset
  // destroys it.
  engine::GameObject* root = engine::GameObject::Find("GuideBehaviour");
  if (root == nullptr) {
    root = InstantiateGuideTemplate("GuideUIRoot.prefab");
    root->set_name("GuideBehaviour");
    root->AddComponent<GuideBehaviour>();
    engine::DontDestroyOnLoad(root);
  }
  behaviour_ = root->GetComponent<GuideBehaviour>();
  if (!behaviour_) throw std::runtime_error("the guide root has no GuideBehaviour");
  uiCamera_ = root->GetComponent<engine::UICamera>();
  if (!uiCamera_) uiCamera_ = root->GetComponentInChildren<engine::UICamera>(true);
  Corners.clear();
  if (!uiCamera_) return;
  // Halfway between the clip planes: near 1 and far 101 give 51. The corners are then stored in
  // the root's local space.
  const float depth = (uiCamera_->nearClipPlane + uiCamera_->farClipPlane) / 2;
  for (const engine::Vector3& corner : uiCamera_->GetWorldCorners(depth))
    Corners.push_back(root->transform()->InverseTransformPoint(corner));
}

void GuideManager::ShowGuideUI(engine::GameObject* obj) {
  DestroyGuideUI();
  lastGuideUI_ = obj;
  if (obj == nullptr) return;
  if (behaviour_) obj->transform()->SetParent(behaviour_->transform(), true);
  // Must follow SetParent, which keeps the world transform and may therefore change the local
  // scale.
  obj->transform()->set_localScale({1, 1, 1});
  engine::ValueArray corners;
  for (const engine::Vector3& c : Corners) corners.emplace_back(c);
  obj->SendMessage("OnShowGuideUI", engine::Value(std::move(corners)),
                   engine::SendMessageOptions::DontRequireReceiver);
}

void GuideManager::DestroyGuideUI() {
  if (lastGuideUI_) engine::Object::Destroy(lastGuideUI_.get());
  lastGuideUI_ = nullptr;
}

}  // namespace Guide
