/*
 * Keeps a label's processed text in step with its inputs. Update compares the current inputs with
 * the snapshot from the last pass and calls ProcessText on a difference; the static hooks supply
 * the text processing, the emoji material and the wake-up notice.
 */
#include "platform/ui/ui_label.h"

#include "platform/scene/type_registry.h"

namespace engine {

void UILabel::ProcessText() {
  // The snapshot is taken before the processor runs, so if that alters the text or width, the next
  // Update lays out again.
  laidOut_ = LaidOut{text, supportEmoji, convertsRightToLeft(), width};
  if (textProcessor) {
    textProcessor(*this);
    return;
  }
  processedText = text;
  quads.clear();
}

void UILabel::Update() {
  UIWidget::Update();
  // An empty snapshot equals nothing, so the first Update always lays out.
  if (laidOut_ != LaidOut{text, supportEmoji, convertsRightToLeft(), width}) ProcessText();
}

std::shared_ptr<Material> UILabel::drawMaterial() {
  if (material) return material;
  if (supportEmoji && !usesBitmapFont() && emojiMaterialMaker) return emojiMaterialMaker(*this);
  return trueTypeFont ? trueTypeFont->material : nullptr;
}

void UILabel::Awake() {
  UIWidget::Awake();
  if (onAwake) onAwake(*this, trueTypeFont.get());
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UILabel, "UILabel", engine::UIWidget,
                     .Field("text", &engine::UILabel::text)
                         .Field("overflowMethod", &engine::UILabel::overflowMethod)
                         .Field("effectStyle", &engine::UILabel::effectStyle)
                         .Field("effectColor", &engine::UILabel::effectColor)
                         .Field("fontSize", &engine::UILabel::fontSize)
                         .Field("fontName", &engine::UILabel::fontName)
                         .Field("supportEmoji", &engine::UILabel::supportEmoji)
                         .Field("isArabic", &engine::UILabel::isArabic))
