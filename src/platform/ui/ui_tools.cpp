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

}  // namespace engine
