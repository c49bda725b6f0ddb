#include "platform/ui/ui_grid.h"

#include <algorithm>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

std::vector<Transform*> UIGrid::GetChildList() const {
  std::vector<Transform*> list;
  for (Transform* child : transform()->children())
    if (!hideInactive || child->gameObject()->activeSelf()) list.push_back(child);
  switch (sorting) {
    case Sorting::Alphabetic:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->name() < b->name(); });
      break;
    case Sorting::Horizontal:
      std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) {
        return a->localPosition().x < b->localPosition().x;
      });
      break;
    case Sorting::Vertical:
      std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) {
        return a->localPosition().y > b->localPosition().y;
      });
      break;
    default: break;
  }
  return list;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIGrid, "UIGrid", engine::MonoBehaviour,
                     .Field("sorting", &engine::UIGrid::sorting)
                         .Field("cellWidth", &engine::UIGrid::cellWidth)
                         .Field("cellHeight", &engine::UIGrid::cellHeight)
                         .Field("hideInactive", &engine::UIGrid::hideInactive))
