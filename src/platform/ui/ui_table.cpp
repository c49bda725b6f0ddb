/*
 * Places child objects in a grid fitted to their widgets. Reposition takes the filtered, sorted
 * list from GetChildList, measures each cell for the column and row maxima, then sets positions in
 * a second pass, because the offsets depend on those maxima. Setting repositionNow leaves the work
 * to the next Update.
 */
#include "platform/ui/ui_table.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

// A child's rectangle (x0, y0, x1, y1) relative to its own position: its widget's, or a point.
Vector4 CellRect(Transform* child) {
  auto* w = child->gameObject()->GetComponent<UIWidget>();
  if (w == nullptr) return {0, 0, 0, 0};
  const auto c = w->localCorners();
  // Only the child's own scale is applied; its rotation is not counted.
  const Vector3 s = child->localScale();
  return {c[0].x * s.x, c[0].y * s.y, c[2].x * s.x, c[2].y * s.y};
}

}  // namespace

std::vector<Transform*> UITable::GetChildList() const {
  std::vector<Transform*> list;
  for (Transform* child : transform()->children())
    if (!hideInactive || child->gameObject()->activeSelf()) list.push_back(child);
  auto byName = [](Transform* a, Transform* b) { return a->name() < b->name(); };
  auto byX = [](Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; };
  auto byY = [](Transform* a, Transform* b) { return a->localPosition().y > b->localPosition().y; };
  // Stable sorts keep child order among equal keys; None and Custom leave that order as it is.
  if (sorting == Sorting::Alphabetic) std::stable_sort(list.begin(), list.end(), byName);
  else if (sorting == Sorting::Horizontal) std::stable_sort(list.begin(), list.end(), byX);
  else if (sorting == Sorting::Vertical) std::stable_sort(list.begin(), list.end(), byY);
  return list;
}

void UITable::Reposition() {
  // Cleared first, so an onReposition callback may ask for another pass.
  repositionNow = false;
  const std::vector<Transform*> list = GetChildList();
  // At least one column even for an empty list, which keeps the division below valid.
  const int cols = columns > 0 ? columns : std::max<int>(1, static_cast<int>(list.size()));
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = list.empty() ? 0 : (static_cast<int>(list.size()) + cols - 1) / cols;
  std::vector<float> colWidth(cols, 0), rowHeight(rows, 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Vector4 r = CellRect(list[i]);
    // Cells fill row by row: with 3 columns, index 4 lands in column 1, row 1.
    const int c = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    colWidth[c] = std::max(colWidth[c], r.z - r.x + padding.x * 2);
    rowHeight[row] = std::max(rowHeight[row], r.w - r.y + padding.y * 2);
  }
  // Each cell's top-left corner; the child is placed so that its rectangle starts there.
  float y = 0;
  for (int row = 0; row < rows; ++row) {
    float x = 0;
    for (int c = 0; c < cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(row * cols + c);
      if (i >= list.size()) break;
      const Vector4 r = CellRect(list[i]);
      Vector3 p = list[i]->localPosition();
      // A rectangle from -20 to 20 with padding 5 at x 0 gives p.x = 25, so its left edge lands on
      // 5.
      p.x = x + padding.x - r.x;
      // Going down hangs the rectangle's top below y; going up stands its bottom above y, each by
      // the padding.
      p.y = direction == Direction::Down ? y - padding.y - r.w : y + padding.y - r.y;
      list[i]->set_localPosition(p);
      x += colWidth[c];
    }
    y += direction == Direction::Down ? -rowHeight[row] : rowHeight[row];
  }
  if (onReposition) onReposition();
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UITable, "UITable", engine::MonoBehaviour,
                     .Field("columns", &engine::UITable::columns)
                         .Field("direction", &engine::UITable::direction)
                         .Field("sorting", &engine::UITable::sorting)
                         .Field("padding", &engine::UITable::padding)
                         .Field("hideInactive", &engine::UITable::hideInactive)
                         .Method("Reposition", &engine::UITable::Reposition))
