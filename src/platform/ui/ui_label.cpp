#include "platform/ui/ui_label.h"

#include "platform/scene/type_registry.h"

namespace engine {

void UILabel::Awake() {
  UIWidget::Awake();
  if (onAwake) onAwake(*this, trueTypeFont.get());
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UILabel, "UILabel", engine::UIWidget,
                     .Field("text", &engine::UILabel::text)
                         .Field("fontName", &engine::UILabel::fontName)
                         .Field("supportEmoji", &engine::UILabel::supportEmoji)
                         .Field("isArabic", &engine::UILabel::isArabic))
