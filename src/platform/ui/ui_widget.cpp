#include "platform/ui/ui_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/type_registry.h"

namespace engine {

void UIWidget::SetDimensions(int w, int h) {
  width = std::max(w, 2);
  height = std::max(h, 2);
  if (keepAspectRatio == AspectRatioSource::BasedOnWidth && aspectRatio > 0)
    height = std::max(2, static_cast<int>(std::lround(width / aspectRatio)));
  else if (keepAspectRatio == AspectRatioSource::BasedOnHeight)
    width = std::max(2, static_cast<int>(std::lround(height * aspectRatio)));
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIWidget, "UIWidget", engine::MonoBehaviour,
                     .Field("width", &engine::UIWidget::width)
                         .Field("height", &engine::UIWidget::height)
                         .Field("pivot", &engine::UIWidget::pivot)
                         .Field("color", &engine::UIWidget::color)
                         .Field("depth", &engine::UIWidget::depth)
                         .Field("keepAspectRatio", &engine::UIWidget::keepAspectRatio)
                         .Field("aspectRatio", &engine::UIWidget::aspectRatio))
