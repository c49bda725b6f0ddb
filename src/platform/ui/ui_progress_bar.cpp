/*
 * Turns a 0 to 1 value into the shape of widgets. Changes enter through set_value, which stores
 * the value, redraws through the virtual ForceUpdate and only then runs onChange; set_barSize
 * redraws without running it. The slider extends the base drawing with a thumb, while the scroll
 * bar replaces it and does not use the recorded full size.
 */
#include "platform/ui/ui_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_sprite.h"

namespace engine {

void UIProgressBar::Awake() {
  if (UIWidget* fg = foregroundWidget.get()) {
    fullWidth_ = fg->width;
    fullHeight_ = fg->height;
  }
}

void UIProgressBar::set_value(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Five steps have four intervals: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. One step would divide
  // by zero, hence the test.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  // Compared after snapping, so an input that lands on the current step neither redraws nor
  // notifies.
  if (v == value_) return;
  value_ = v;
  ForceUpdate();
  // Restored afterwards, so a callback that sets another bar still finds its own bar in `current`.
  UIProgressBar* previous = current;
  current = this;
  EventDelegate::Execute(onChange);
  current = previous;
}

void UIProgressBar::ForceUpdate() {
  UIWidget* fg = foregroundWidget.get();
  if (fg == nullptr) return;
  if (auto* sprite = dynamic_cast<UISprite*>(fg); sprite && sprite->type == UISprite::Type::Filled) {
    sprite->fillAmount = value_;
    return;
  }
  // Fallback when no size is recorded yet. It has to run before the resize below, or a shrunken
  // size would become the full one.
  if (fullWidth_ == 0 && fullHeight_ == 0) {
    fullWidth_ = fg->width;
    fullHeight_ = fg->height;
  }
  if (isHorizontal()) fg->SetDimensions(static_cast<int>(std::lround(fullWidth_ * value_)), fg->height);
  else fg->SetDimensions(fg->width, static_cast<int>(std::lround(fullHeight_ * value_)));
}

void UISlider::ForceUpdate() {
  UIProgressBar::ForceUpdate();
  UIWidget* bg = backgroundWidget.get() ? backgroundWidget.get() : foregroundWidget.get();
  if (thumb.get() == nullptr || bg == nullptr) return;
  // The thumb sits on the bar's rectangle at the value, measured in the bar's parent space.
  const auto corners = bg->localCorners();
  // For RightToLeft, value 0.25 gives 0.75 of the width from corner 0.
  const float f = isInverted() ? 1 - value() : value();
  Vector3 local =
      corners[0] + (isHorizontal()
                        ? Vector3{(corners[2].x - corners[0].x) * f, (corners[2].y - corners[0].y) / 2, 0}
                        : Vector3{(corners[2].x - corners[0].x) / 2, (corners[2].y - corners[0].y) * f, 0});
  // Goes through world space because the thumb may have a different parent.
  Vector3 world = bg->transform()->TransformPoint(local);
  Transform* parent = thumb->parent();
  thumb->set_localPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void UIScrollBar::set_barSize(float size) {
  size = std::clamp(size, 0.0f, 1.0f);
  if (size == barSize_) return;
  barSize_ = size;
  ForceUpdate();
}

void UIScrollBar::ForceUpdate() {
  UIWidget* fg = foregroundWidget.get();
  UIWidget* bg = backgroundWidget.get();
  if (fg == nullptr || bg == nullptr) return;
  // The foreground is the visible part: barSize of the background, placed at the value.
  const auto corners = bg->localCorners();
  const float full = isHorizontal() ? corners[2].x - corners[0].x : corners[2].y - corners[0].y;
  // At least 2 units stay visible. With full 200, barSize 0.25 and f 0.5, size is 50 and start is
  // 150 * 0.5 = 75.
  const float size = std::max(full * barSize_, 2.0f);
  const float f = isInverted() ? 1 - value() : value();
  const float start = (full - size) * f;
  if (isHorizontal()) {
    fg->SetDimensions(static_cast<int>(std::lround(size)), fg->height);
    fg->pivot = UIWidget::Pivot::Left;
    fg->transform()->set_localPosition({corners[0].x + start, (corners[0].y + corners[2].y) / 2, 0});
  } else {
    fg->SetDimensions(fg->width, static_cast<int>(std::lround(size)));
    // With the pivot on the top edge, the offset is subtracted from the top corner, so f 0 sits at
    // the top.
    fg->pivot = UIWidget::Pivot::Top;
    fg->transform()->set_localPosition({(corners[0].x + corners[2].x) / 2, corners[2].y - start, 0});
  }
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIProgressBar, "UIProgressBar", engine::MonoBehaviour,
                     .Field("foregroundWidget", &engine::UIProgressBar::foregroundWidget)
                         .Field("backgroundWidget", &engine::UIProgressBar::backgroundWidget)
                         .Field("fillDirection", &engine::UIProgressBar::fillDirection)
                         .Field("numberOfSteps", &engine::UIProgressBar::numberOfSteps)
                         .Field("onChange", &engine::UIProgressBar::onChange))
ENGINE_REGISTER_TYPE(engine::UISlider, "UISlider", engine::UIProgressBar,
                     .Field("thumb", &engine::UISlider::thumb))
ENGINE_REGISTER_TYPE(engine::UIScrollBar, "UIScrollBar", engine::UIProgressBar, )
