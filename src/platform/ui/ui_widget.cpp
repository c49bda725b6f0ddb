/*
 * Keeps a widget's size within its rules and derives its geometry. SetDimensions applies the
 * minimum and the aspect ratio; localCorners then lays that size around the origin according to
 * the pivot.
 */
#include "platform/ui/ui_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/type_registry.h"

namespace engine {

void UIWidget::SetDimensions(int w, int h) {
  width = std::max(w, 2);
  height = std::max(h, 2);
  // The ratio is width over height: width 200 at ratio 2 gives height 100, whatever was passed.
  // The check on aspectRatio prevents a division by zero.
  if (keepAspectRatio == AspectRatioSource::BasedOnWidth && aspectRatio > 0)
    height = std::max(2, static_cast<int>(std::lround(width / aspectRatio)));
  else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
    width = std::max(2, static_cast<int>(std::lround(height * aspectRatio)));
}

Vector2 UIWidget::pivotOffset() const {
  // Relies on Pivot being declared row by row from the top: Right is 5, so column 2 and row 1 give
  // (1, 0.5).
  const int p = static_cast<int>(pivot);
  return {(p % 3) * 0.5f, 1.0f - (p / 3) * 0.5f};
}

std::array<Vector3, 4> UIWidget::localCorners() const {
  const Vector2 po = pivotOffset();
  const float x0 = -po.x * width, y0 = -po.y * height;
  const float x1 = x0 + width, y1 = y0 + height;
  return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIWidget, "UIWidget", engine::UIRect,
                     .Field("width", &engine::UIWidget::width)
                         .Field("height", &engine::UIWidget::height)
                         .Field("pivot", &engine::UIWidget::pivot)
                         .Field("color", &engine::UIWidget::color)
                         .Field("depth", &engine::UIWidget::depth)
                         .Field("keepAspectRatio", &engine::UIWidget::keepAspectRatio)
                         .Field("aspectRatio", &engine::UIWidget::aspectRatio))
