#pragma once
// Toolkit helpers used by dialogs and panels.
#include <string>

#include "platform/scene/game_object.h"

namespace engine {

class UITools {
 public:
  // The toolkit's activation call; null does nothing.
  static void SetActive(GameObject* go, bool state);
  // Parents `child` under `parent` keeping nothing of its old placement: local position zero,
  // local scale one.
  static void AddToParent(Transform* child, Transform* parent);
  // A new empty object under `parent` (placed at its origin, on its layer); null without a parent.
  static GameObject* AddChild(GameObject* parent, const std::string& name = "GameObject");
};

}  // namespace engine
