/*
 * Derives a virtual height from the screen size and the scaling fields, then sets the object's
 * scale from it. UpdateScale runs at Start and again on each Update, so a changed screen size or
 * field is picked up by the next Update.
 */
#include "platform/ui/ui_root.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

int UIRoot::activeHeight() const {
  const int screenH = std::max(Screen::height(), 1);
  const int screenW = std::max(Screen::width(), 1);
  // std::clamp needs minimumHeight to be no greater than maximumHeight.
  if (scalingStyle == Scaling::Flexible) return std::clamp(screenH, minimumHeight, maximumHeight);
  // Constrained: the manual height, or the height that keeps the manual width on screen.
  if (fitWidth && !fitHeight)
    return static_cast<int>(std::lround(manualWidth * static_cast<double>(screenH) / screenW));
  // The larger height wins so that both manual sizes fit: 1280x720 on a 1024x768 screen gives
  // max(960, 720) = 960.
  if (fitWidth && fitHeight) {
    const double byWidth = manualWidth * static_cast<double>(screenH) / screenW;
    return static_cast<int>(std::lround(std::max<double>(byWidth, manualHeight)));
  }
  // Used for fitHeight alone, and also when neither fit flag is set.
  return manualHeight;
}

float UIRoot::pixelSizeAdjustment() const {
  return static_cast<float>(activeHeight()) / std::max(Screen::height(), 1);
}

void UIRoot::UpdateScale() {
  // A height of 720 gives 2 / 720, about 0.0028; the floor of 1 keeps the divisor positive.
  const float s = 2.0f / static_cast<float>(std::max(activeHeight(), 1));
  transform()->set_localScale({s, s, s});
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIRoot, "UIRoot", engine::MonoBehaviour,
                     .Field("scalingStyle", &engine::UIRoot::scalingStyle)
                         .Field("manualWidth", &engine::UIRoot::manualWidth)
                         .Field("manualHeight", &engine::UIRoot::manualHeight)
                         .Field("minimumHeight", &engine::UIRoot::minimumHeight)
                         .Field("maximumHeight", &engine::UIRoot::maximumHeight)
                         .Field("fitWidth", &engine::UIRoot::fitWidth)
                         .Field("fitHeight", &engine::UIRoot::fitHeight))
