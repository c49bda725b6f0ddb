/*
 * Waits for the reference panel's anchors, then fits the target widget to the panel's clip region.
 * Awake subscribes DoResize to the panel's notice, and DoResize unsubscribes before doing its
 * work; OnDestroy drops a subscription still pending, whose callback holds this component's
 * pointer.
 */
#include "presentation/panel_filler.h"

#include <algorithm>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace {

using Pivot = engine::UIWidget::Pivot;

// The pivot's point of a region centred at (x, y) of size w × h; (0, 0) for a value outside the
// nine pivots.
engine::Vector2 PivotPoint(Pivot pivot, float x, float y, float w, float h) {
  const int p = static_cast<int>(pivot);
  if (p < 0 || p > 8) return {0, 0};
  const int column = p % 3;  // left, middle, right
  const int row = p / 3;     // top, middle, bottom
  // Up is positive y, so row 0 adds half the height. For a 400 × 200 region centred at (0, 0),
  // pivot 8 is column 2, row 2 and gives (200, -100).
  return {x + (column - 1) * w / 2, y - (row - 1) * h / 2};
}

}  // namespace

void PanelFiller::Awake() {
  if (!_reference) return;
  Unsubscribe();
  subscription_ = _reference->anchors.onAnchorsApplied.Add([this] { DoResize(); });
}

void PanelFiller::OnDestroy() { Unsubscribe(); }

void PanelFiller::Unsubscribe() {
  // A subscription_ of 0 means none, which makes repeated calls harmless.
  if (subscription_ && _reference) _reference->anchors.onAnchorsApplied.Remove(subscription_);
  subscription_ = 0;
}

void PanelFiller::DoResize() {
  if (!_reference) return;
  // Comes before the target test, so a missing target also uses up the one run.
  Unsubscribe();
  engine::UIWidget* target = _target.get();
  if (!target) return;
  const engine::Vector4 range = _reference->clipRange();
  const engine::Vector2 offset = _reference->clipOffset;
  // The range holds the region's centre in x and y and its size in z and w; clipOffset shifts the
  // centre only.
  const float w = range.z, h = range.w;
  const engine::Vector2 at = PivotPoint(_pivot, range.x + offset.x, range.y + offset.y, w, h);
  // Sharing the pivot makes the widget's own pivot point land on the region's, so scaling spreads
  // from there.
  target->pivot = _pivot;
  target->transform()->set_localPosition({at.x, at.y, 0});
  // A target of no size cannot be scaled to anything: its scale stays.
  if (_keepRatio) {
    target->keepAspectRatio = engine::UIWidget::AspectRatioSource::BasedOnWidth;
    if (target->width <= 0) return;
    // h * aspectRatio is the width needed to reach the region's height. For a 400 × 300 region and
    // a 200 wide target of ratio 2, max(400, 600) / 200 = 3, so it ends 600 × 300 and overflows
    // sideways.
    const float s = std::max(w, h * target->aspectRatio) / static_cast<float>(target->width);
    target->transform()->set_localScale({s, s, 1});
  } else {
    // Both sizes are divisors here, whereas the ratio branch divides by the width alone.
    if (target->width <= 0 || target->height <= 0) return;
    target->transform()->set_localScale(
        {w / static_cast<float>(target->width), h / static_cast<float>(target->height), 1});
  }
}

ENGINE_REGISTER_TYPE(PanelFiller, "PanelFiller", engine::MonoBehaviour,
                     .Field("_target", &PanelFiller::_target)
                         .Field("_reference", &PanelFiller::_reference)
                         .Field("_pivot", &PanelFiller::_pivot)
                         .Field("_keepRatio", &PanelFiller::_keepRatio))
