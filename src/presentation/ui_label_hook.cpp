/*
 * Decides, as a label wakes, whether its font gives way to the one ResManager prefers. Install
 * puts a lambda that captures nothing in the static engine::UILabel::onAwake, and the lambda hands
 * each label on to the single instance.
 */
#include "presentation/ui_label_hook.h"

#include "assets/res_manager.h"
#include "core/localization_manager.h"
#include "platform/ui/ui_label.h"

UILabelHook& UILabelHook::Instance() {
  static UILabelHook hook;
  return hook;
}

void UILabelHook::Install() {
  engine::UILabel::onAwake = [](engine::UILabel& label, engine::Font* font) {
    Instance().OnLabelAwake(label, font);
  };
}

void UILabelHook::OnLabelAwake(engine::UILabel& label, engine::Font* currentFont) {
  (void)currentFont;
  if (label.usesBitmapFont() && label.fontName != kKeptBitmapFont) return;
  const bool switchable = (!label.usesBitmapFont() && label.gameObject()->tag() != kInPackTag) ||
                          LocalizationManager::GetLanguage() != LocalizationManager::kChineseSimplified;
  if (!switchable) return;
  // Both lookups come before the label is touched, so it keeps its font when no replacement is
  // available.
  ResManager* res = ResManager::Instance();
  if (!res) return;
  std::shared_ptr<engine::Font> font = res->PreferredFont();
  if (!font) return;
  label.trueTypeFont = std::move(font);
  label.fontName.clear();  // the bitmap font "bmpFont" is replaced
}
