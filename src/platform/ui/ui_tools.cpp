/*
 * Helpers that switch objects on or off, reset a child's local position and scale under a parent,
 * and create children on the parent's layer.
 */
#include "platform/ui/ui_tools.h"

#include "platform/scene/transform.h"

namespace engine {

void UITools::SetActive(GameObject* go, bool state) {
  if (go) go->SetActive(state);
}

void UITools::AddToParent(Transform* child, Transform* parent) {
  if (!child) return;
  child->SetParent(parent, false);
  child->set_localPosition({0, 0, 0});
  child->set_localScale({1, 1, 1});
}

GameObject* UITools::AddChild(GameObject* parent, const std::string& name) {
  // Checked before Create, so a null parent leaves no stray object.
  if (!parent) return nullptr;
  GameObject* child = GameObject::Create(name);
  if (!child) return nullptr;
  AddToParent(child->transform(), parent->transform());
  child->set_layer(parent->layer());
  return child;
}

}  // namespace engine
