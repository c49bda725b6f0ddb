/*
 * Scrolls content under a fixed window. Dragging, jumping to a place and resetting go through
 * MoveRelative, which filters the axes, keeps object and clip offset in step and refreshes the
 * scroll bars; the eased pull-back is handed to SpringPanel instead. Bounds and window are
 * measured afresh for each operation that needs them. Drag opens a drag session and Press(false)
 * closes it, starting any pull-back before the finish event.
 */
#include "platform/ui/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_progress_bar.h"
#include "platform/ui/ui_springs.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

// The clip window (x0, y0, x1, y1) in the panel's space.
Vector4 Window(const UIPanel& p) {
  // The region holds the centre in x, y and the size in z, w: (0, 0, 200, 100) becomes (-100, -50,
  // 100, 50).
  const Vector4 c = p.finalClipRegion();
  return {c.x - c.z / 2, c.y - c.w / 2, c.x + c.z / 2, c.y + c.w / 2};
}

// How far the window must move on one axis to lie inside the content (content larger than the
// window) or to show the content's start edge (content smaller).
float Constrain(float windowMin, float windowMax, float contentMin, float contentMax, bool startAtMax) {
  // Smaller content is aligned even when fully visible: content 0..50 in window 10..110 gives -10
  // with startAtMax false.
  if (contentMax - contentMin <= windowMax - windowMin)
    return startAtMax ? contentMax - windowMax : contentMin - windowMin;
  if (windowMin < contentMin) return contentMin - windowMin;
  if (windowMax > contentMax) return contentMax - windowMax;
  return 0;
}

}  // namespace

UIPanel* UIScrollView::panel() const { return GetComponent<UIPanel>(); }

Vector4 UIScrollView::bounds() const {
  bool any = false;
  Vector4 b{0, 0, 0, 0};
  for (UIWidget* w : gameObject()->GetComponentsInChildren<UIWidget>()) {
    for (const Vector3& corner : w->localCorners()) {
      const Vector3 p = transform()->InverseTransformPoint(w->transform()->TransformPoint(corner));
      // The first corner seeds the box; growing it from the zeros would stretch it to the origin.
      if (!any) b = {p.x, p.y, p.x, p.y};
      b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
      any = true;
    }
  }
  return b;
}

bool UIScrollView::canMoveHorizontally() const {
  // customMovement only switches an axis on here; its size does not scale the move.
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

void UIScrollView::MoveRelative(Vector3 relative) {
  if (!canMoveHorizontally()) relative.x = 0;
  if (!canMoveVertically()) relative.y = 0;
  relative.z = 0;
  transform()->set_localPosition(transform()->localPosition() + relative);
  // Must mirror the move above, or the visible window would travel with the content.
  if (UIPanel* p = panel()) p->clipOffset = p->clipOffset - Vector2{relative.x, relative.y};
  UpdateScrollbars();
}

void UIScrollView::SetDragAmount(float x, float y) {
  UIPanel* p = panel();
  if (p == nullptr) return;
  const Vector4 b = bounds(), w = Window(*p);
  Vector3 move{0, 0, 0};
  // Content 0..300, window 0..100 and x 0.5: spareX is 200, so move.x = 0 - 100 and the window
  // then shows 100..200 of the content.
  const float spareX = (b.z - b.x) - (w.z - w.x), spareY = (b.w - b.y) - (w.w - w.y);
  // Moving the content by +d moves the window by -d over it.
  if (spareX > 0) move.x = w.x - (b.x + spareX * std::clamp(x, 0.0f, 1.0f));
  // y counts from the top, so its share is taken off the content's upper edge.
  if (spareY > 0) move.y = w.w - (b.w - spareY * std::clamp(y, 0.0f, 1.0f));
  MoveRelative(move);
}

void UIScrollView::ResetPosition() {
  UIPanel* p = panel();
  if (p == nullptr) return;
  const Vector4 b = bounds(), w = Window(*p);
  MoveRelative({w.x - b.x, w.w - b.w, 0});
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
  UIPanel* p = panel();
  if (p == nullptr) return false;
  const Vector4 b = bounds(), w = Window(*p);
  // The window moves by `shift` over the content: the content moves by -shift.
  Vector3 shift{canMoveHorizontally() ? Constrain(w.x, w.z, b.x, b.z, false) : 0,
                canMoveVertically() ? Constrain(w.y, w.w, b.y, b.w, true) : 0, 0};
  // Offsets under about 0.001 units count as inside, so rounding does not trigger another
  // correction.
  if (shift.sqrMagnitude() < 1e-6f) return false;
  // A shift of 20 sends the content back by 20. Only MomentumAndSpring without `instant` eases,
  // and then true is returned before the spring arrives.
  if (instant || dragEffect != DragEffect::MomentumAndSpring) MoveRelative(-shift);
  else SpringPanel::Begin(gameObject(), transform()->localPosition() - shift, 13);
  return true;
}

void UIScrollView::UpdateScrollbars() {
  UIPanel* p = panel();
  if (p == nullptr) return;
  const Vector4 b = bounds(), w = Window(*p);
  auto show = [](UIProgressBar* bar, float contentMin, float contentMax, float winMin, float winMax,
                 bool fromMax) {
    if (bar == nullptr) return;
    const float content = contentMax - contentMin, window = winMax - winMin;
    const float spare = content - window;
    // Content 0..400 with window 100..200: spare is 300, amount 100 / 300 and bar size 0.25.
    // Overshoot gives an amount outside 0..1, which set_value clamps.
    const float amount = spare > 0 ? (fromMax ? contentMax - winMax : winMin - contentMin) / spare : 0;
    // The size goes first, so that onChange callbacks run by set_value see both up to date.
    if (auto* sb = dynamic_cast<UIScrollBar*>(bar))
      sb->set_barSize(content > 0 ? std::min(1.0f, window / content) : 1);
    bar->set_value(amount);
  };
  show(horizontalScrollBar.get(), b.x, b.z, w.x, w.z, false);
  show(verticalScrollBar.get(), b.y, b.w, w.y, w.w, true);
}

void UIScrollView::Drag(Vector2 delta) {
  if (!dragging_) {
    // Set before the event, so the start is reported once per drag, ahead of the first move.
    dragging_ = true;
    EventDelegate::Execute(onDragStarted);
  }
  MoveRelative({delta.x, delta.y, 0});
}

void UIScrollView::Press(bool pressed) {
  // A press down, or a release without a drag, changes nothing.
  if (pressed || !dragging_) return;
  dragging_ = false;
  if (restrictWithinPanel) RestrictWithinBounds(dragEffect == DragEffect::None);
  EventDelegate::Execute(onDragFinished);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIScrollView, "UIScrollView", engine::MonoBehaviour,
                     .Field("movement", &engine::UIScrollView::movement)
                         .Field("dragEffect", &engine::UIScrollView::dragEffect)
                         .Field("showScrollBars", &engine::UIScrollView::showScrollBars)
                         .Field("customMovement", &engine::UIScrollView::customMovement)
                         .Field("restrictWithinPanel", &engine::UIScrollView::restrictWithinPanel)
                         .Field("horizontalScrollBar", &engine::UIScrollView::horizontalScrollBar)
                         .Field("verticalScrollBar", &engine::UIScrollView::verticalScrollBar)
                         .Field("onDragStarted", &engine::UIScrollView::onDragStarted)
                         .Field("onDragFinished", &engine::UIScrollView::onDragFinished)
                         .Method("OnPress", &engine::UIScrollView::Press))
