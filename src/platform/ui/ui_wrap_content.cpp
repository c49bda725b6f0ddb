/*
 * Recycles a short chain of children to stand for a long list. Start lays the children out and
 * fills them; each Update measures them against the centre of the panel's clip region and moves
 * those more than half a chain away by one chain length. The list index is derived from position
 * alone, so children must stay on the itemSize grid.
 */
#include "platform/ui/ui_wrap_content.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_scroll_view.h"

namespace engine {

UIScrollView* UIWrapContent::ScrollView() const { return GetComponentInParent<UIScrollView>(); }

bool UIWrapContent::horizontal() const {
  const UIScrollView* sv = ScrollView();
  return sv == nullptr || sv->movement == UIScrollView::Movement::Horizontal;
}

// Along x the list runs right; along y it runs down.
int UIWrapContent::RealIndex(float position) const {
  // With itemSize 100, a vertical child at y -300 has index 3, and one at y 100 has index -1.
  const float along = horizontal() ? position : -position;
  return static_cast<int>(std::lround(along / static_cast<float>(itemSize)));
}

void UIWrapContent::SortBasedOnScrollMovement() {
  const auto& children = transform()->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const float at = static_cast<float>(itemSize) * static_cast<float>(i);
    children[i]->set_localPosition(horizontal() ? Vector3{at, 0, 0} : Vector3{0, -at, 0});
    if (onInitializeItem)
      onInitializeItem(children[i]->gameObject(), static_cast<int>(i), static_cast<int>(i));
  }
}

void UIWrapContent::WrapContent() {
  UIScrollView* sv = ScrollView();
  UIPanel* panel = sv ? sv->panel() : nullptr;
  // Also keeps a zero itemSize from reaching the division in RealIndex.
  if (panel == nullptr || itemSize <= 0) return;
  const Vector4 clip = panel->finalClipRegion();
  // Brings the clip centre into this object's space, where the children's local positions are
  // measured.
  const Vector3 centre =
      transform()->InverseTransformPoint(panel->transform()->TransformPoint({clip.x, clip.y, 0}));
  // A copy, so a callback that adds or removes children does not alter the list being walked.
  const std::vector<Transform*> children = transform()->children();
  const float extents = static_cast<float>(itemSize) * static_cast<float>(children.size()) * 0.5f;
  const bool alongX = horizontal();
  // Equal bounds, such as the default 0 and 0, mean no limit.
  const bool bounded = minIndex < maxIndex;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform* child = children[i];
    Vector3 p = child->localPosition();
    const float distance = alongX ? p.x - centre.x : p.y - centre.y;
    float shift = 0;
    // Five children of 100 give extents of 250, so a child at -260 moves by 500 to 240. A child
    // moves one chain length per call, so a long jump can take several frames.
    if (distance < -extents) shift = extents * 2;
    else if (distance > extents) shift = -extents * 2;
    if (shift == 0) continue;
    Vector3 moved = p;
    (alongX ? moved.x : moved.y) += shift;
    const int real = RealIndex(alongX ? moved.x : moved.y);
    // Skips before the move, so a child at the list's end stays put and is not refilled.
    if (bounded && (real < minIndex || real > maxIndex)) continue;
    child->set_localPosition(moved);
    if (onInitializeItem) onInitializeItem(child->gameObject(), static_cast<int>(i), real);
  }
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIWrapContent, "UIWrapContent", engine::MonoBehaviour,
                     .Field("itemSize", &engine::UIWrapContent::itemSize)
                         .Field("cullContent", &engine::UIWrapContent::cullContent)
                         .Field("minIndex", &engine::UIWrapContent::minIndex)
                         .Field("maxIndex", &engine::UIWrapContent::maxIndex))
