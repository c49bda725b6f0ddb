/*
 * Collects an object's children, orders them and writes their local positions. Reposition does a
 * pass at once, while setting repositionNow leaves it to the next Update. Each pass takes a fresh
 * list from GetChildList, so children added or hidden in between are picked up.
 */
#include "platform/ui/ui_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

std::vector<Transform*> UIGrid::GetChildList() const {
  std::vector<Transform*> list;
  for (Transform* child : transform()->children())
    if (!hideInactive || child->gameObject()->activeSelf()) list.push_back(child);
  switch (sorting) {
    case Sorting::Alphabetic:
      // The stable sorts keep sibling order among children that compare equal, so repeated layouts
      // don't swap them.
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
        // Larger y comes first because rows run downwards: the topmost child leads.
        return a->localPosition().y > b->localPosition().y;
      });
      break;
    default: break;
  }
  return list;
}

void UIGrid::Reposition() {
  // Cleared before the work, so a request made by onReposition survives until the next Update.
  repositionNow = false;
  const std::vector<Transform*> list = GetChildList();
  int x = 0, y = 0;
  for (Transform* child : list) {
    Vector3 p = child->localPosition();
    if (arrangement == Arrangement::CellSnap) {
      // Rounds to the nearest multiple: with cellWidth 200, x = 290 becomes 200 and x = 310
      // becomes 400. A size of zero would divide by zero, so that axis is left as it is.
      if (cellWidth > 0) p.x = std::round(p.x / cellWidth) * cellWidth;
      if (cellHeight > 0) p.y = std::round(p.y / cellHeight) * cellHeight;
    } else {
      p.x = cellWidth * x;
      p.y = -cellHeight * y;
      // Along a line, then to the next line once it holds maxPerLine cells.
      int& along = arrangement == Arrangement::Horizontal ? x : y;
      int& across = arrangement == Arrangement::Horizontal ? y : x;
      // With maxPerLine 3, a horizontal layout and 200 by 200 cells, the fourth child lands at (0,
      // -200). With 0 the line never wraps.
      if (++along >= maxPerLine && maxPerLine > 0) {
        along = 0;
        ++across;
      }
    }
    child->set_localPosition(p);
  }
  if (onReposition) onReposition();
}

void UIGrid::Update() {
  if (repositionNow) Reposition();
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIGrid, "UIGrid", engine::MonoBehaviour,
                     .Field("arrangement", &engine::UIGrid::arrangement)
                         .Field("maxPerLine", &engine::UIGrid::maxPerLine)
                         .Field("sorting", &engine::UIGrid::sorting)
                         .Field("cellWidth", &engine::UIGrid::cellWidth)
                         .Field("cellHeight", &engine::UIGrid::cellHeight)
                         .Field("hideInactive", &engine::UIGrid::hideInactive)
                         .Method("Reposition", &engine::UIGrid::Reposition))
