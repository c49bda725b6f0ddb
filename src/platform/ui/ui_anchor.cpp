/*
 * Derives an object's place or size from a container's rectangle. Both components start from
 * ContainerRect, which gives the container, or the screen, in the space of the object's parent.
 * UIAnchor turns its side into a fraction of that rectangle and writes the local position, while
 * UIStretch needs just the rectangle's width and height and writes the dimensions of the widget
 * beside it. Nothing is cached between calls, so a container that moves or resizes is followed
 * while runOnlyOnce is off.
 */
#include "platform/ui/ui_anchor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

// The container's rectangle (x0, y0, x1, y1) in the parent's space of `self`.
Vector4 ContainerRect(const UIWidget* container, const Transform* self) {
  // The screen rectangle is centred on the parent's origin without any transform: an 800 x 600
  // screen gives (-400, -300, 400, 300).
  if (container == nullptr) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {-w / 2, -h / 2, w / 2, h / 2};
  }
  const auto corners = container->localCorners();
  Vector3 bl = container->transform()->TransformPoint(corners[0]);
  Vector3 tr = container->transform()->TransformPoint(corners[2]);
  // The corners go through world space because container and object may hang under different
  // parents. Without a parent, local and world space are the same, so the world corners serve as
  // they are.
  if (const Transform* parent = self->parent()) {
    bl = parent->InverseTransformPoint(bl);
    tr = parent->InverseTransformPoint(tr);
  }
  return {bl.x, bl.y, tr.x, tr.y};
}

// Where the side sits in the rectangle: (0, 0) bottom-left to (1, 1) top-right.
Vector2 SideFactor(UIAnchor::Side side) {
  switch (side) {
    case UIAnchor::Side::BottomLeft: return {0, 0};
    case UIAnchor::Side::Left: return {0, 0.5f};
    case UIAnchor::Side::TopLeft: return {0, 1};
    case UIAnchor::Side::Top: return {0.5f, 1};
    case UIAnchor::Side::TopRight: return {1, 1};
    case UIAnchor::Side::Right: return {1, 0.5f};
    case UIAnchor::Side::BottomRight: return {1, 0};
    case UIAnchor::Side::Bottom: return {0.5f, 0};
    default: return {0.5f, 0.5f};
  }
}

}  // namespace

void UIAnchor::Apply() {
  const Vector4 r = ContainerRect(container.get(), transform());
  const Vector2 f = SideFactor(side);
  const float w = r.z - r.x, h = r.w - r.y;
  // Starting from the current position keeps z, which anchoring leaves alone.
  Vector3 p = transform()->localPosition();
  // relativeOffset is added to the side's fraction before scaling, pixelOffset after it. On an
  // 800-wide screen, TopRight with a pixel offset of -10 gives -400 + 800 * 1 - 10 = 390. Rounding
  // puts the object on whole units.
  p.x = std::round(r.x + w * (f.x + relativeOffset.x) + pixelOffset.x);
  p.y = std::round(r.y + h * (f.y + relativeOffset.y) + pixelOffset.y);
  transform()->set_localPosition(p);
}

void UIAnchor::Update() {
  Apply();
  // Disabling the component ends its updates; Apply can still be called directly for another
  // placement.
  if (runOnlyOnce) set_enabled(false);
}

void UIStretch::Apply() {
  auto* widget = GetComponent<UIWidget>();
  if (widget == nullptr) return;
  const Vector4 r = ContainerRect(container.get(), transform());
  // The padding is taken off both sides, after the relative scaling: 400 wide at 0.5 with padding
  // 10 leaves 180.
  const float w = (r.z - r.x) * relativeSize.x - borderPadding.x * 2;
  const float h = (r.w - r.y) * relativeSize.y - borderPadding.y * 2;
  int width = widget->width, height = widget->height;
  // Width over height of the content; a height of zero or less falls back to square, avoiding the
  // division.
  const float ratio = initialSize.y > 0 ? initialSize.x / initialSize.y : 1.0f;
  switch (style) {
    case Style::Horizontal: width = static_cast<int>(std::lround(w)); break;
    case Style::Vertical: height = static_cast<int>(std::lround(h)); break;
    case Style::Both:
      width = static_cast<int>(std::lround(w));
      height = static_cast<int>(std::lround(h));
      break;
    case Style::BasedOnHeight:
      height = static_cast<int>(std::lround(h));
      width = static_cast<int>(std::lround(h * ratio));
      break;
    case Style::FillKeepingRatio:
    case Style::FitInternalKeepingRatio: {
      // Fill takes the side that makes the widget cover the area, fit the side that keeps it
      // inside. With w = 200, h = 100 and ratio 1, w / h = 2 exceeds the ratio: fill goes by width
      // and gives 200 x 200, fit goes by height and gives 100 x 100.
      const bool byWidth = (style == Style::FillKeepingRatio) == (w / h > ratio);
      width = static_cast<int>(std::lround(byWidth ? w : h * ratio));
      height = static_cast<int>(std::lround(byWidth ? w / ratio : h));
      break;
    }
    default: return;
  }
  widget->SetDimensions(width, height);
}

void UIStretch::Update() {
  Apply();
  if (runOnlyOnce) set_enabled(false);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIAnchor, "UIAnchor", engine::MonoBehaviour,
                     .Field("container", &engine::UIAnchor::container)
                         .Field("side", &engine::UIAnchor::side)
                         .Field("relativeOffset", &engine::UIAnchor::relativeOffset)
                         .Field("pixelOffset", &engine::UIAnchor::pixelOffset)
                         .Field("runOnlyOnce", &engine::UIAnchor::runOnlyOnce))
ENGINE_REGISTER_TYPE(engine::UIStretch, "UIStretch", engine::MonoBehaviour,
                     .Field("container", &engine::UIStretch::container)
                         .Field("style", &engine::UIStretch::style)
                         .Field("relativeSize", &engine::UIStretch::relativeSize)
                         .Field("initialSize", &engine::UIStretch::initialSize)
                         .Field("borderPadding", &engine::UIStretch::borderPadding)
                         .Field("runOnlyOnce", &engine::UIStretch::runOnlyOnce))
