/*
 * Runs a label's layout as a chain: UTF-8 text becomes UTF-16, is parsed into slots, wrapped,
 * rebuilt as the processed model and printed into quads. Install hooks Process and EmojiMaterial
 * into static members of UILabel, so one call serves all labels. Working state hangs on each
 * label's textModel, created by whichever of the two runs first, and its buffers are reused from
 * pass to pass.
 */
#include "presentation/label_text.h"

#include "assets/res_manager.h"
#include "platform/codec/utf16.h"
#include "platform/render/material.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_label.h"
#include "presentation/unicode_parser.h"
#include "presentation/unicode_text.h"
#include "presentation/unicode_text_builder.h"

namespace {

using TorvikHot::Emoji::UnicodeText;
using TorvikHot::Emoji::UnicodeTextBuilder;

// The two models and the builder a label reuses on every pass, and its emoji material.
struct LabelModels {
  UnicodeText source, processed;
  UnicodeTextBuilder builder;
  std::vector<std::int32_t> units, wrapped;
  std::shared_ptr<engine::Material> emojiMaterial;
};

LabelModels& ModelsOf(engine::UILabel& label) {
  if (!label.textModel) label.textModel = std::make_shared<LabelModels>();
  // The cast holds only while LabelModels is the one type stored in textModel.
  return *static_cast<LabelModels*>(label.textModel.get());
}

// The model's slots: its codes, or its UTF-16 units without them.
std::span<const std::int32_t> Slots(const UnicodeText& t, std::vector<std::int32_t>& units) {
  if (const auto* codes = t.codes()) return *codes;
  // The returned span points into the model or into `units`, so it lasts only until either
  // changes. Process can share one buffer because WrapSlots has finished with the first span
  // before the second is made.
  units.assign(t.text().begin(), t.text().end());
  return units;
}

}  // namespace

void LabelText::Install() {
  engine::UILabel::textProcessor = &LabelText::Process;
  engine::UILabel::emojiMaterialMaker = &LabelText::EmojiMaterial;
}

void LabelText::Process(engine::UILabel& label) {
  LabelModels& m = ModelsOf(label);
  const bool emoji = label.supportEmoji;  // the text layer's emoji switch for this layout
  engine::SymbolLookup symbols;
  if (emoji) symbols = [](std::int32_t code) { return TorvikHot::Emoji::UnicodeParser::GetSymbol(code); };
  m.source.Parse(engine::Utf8ToUtf16(label.text), emoji);
  if (label.width <= 0) {
    // Parsing empty text keeps the previous pass's result from being printed again.
    m.processed.Parse({}, emoji);  // no room to print in
  } else {
    engine::WrapSlots(Slots(m.source, m.units), engine::UILabel::metrics, label.width, symbols, m.wrapped);
    m.builder.Clear();
    for (std::int32_t c : m.wrapped) m.builder.Append(c);
    m.builder.ToUnicodeText(emoji, m.processed);
    if (label.convertsRightToLeft()) m.processed.ToArabic(emoji);
  }
  label.processedText = engine::Utf16ToUtf8(m.processed.text());
  // The slots are taken again from the processed model, after any right-to-left conversion, so the
  // quads match processedText.
  engine::PrintSlots(Slots(m.processed, m.units), engine::UILabel::metrics, symbols, emoji, label.quads);
}

std::shared_ptr<engine::Material> LabelText::EmojiMaterial(engine::UILabel& label) {
  LabelModels& m = ModelsOf(label);
  if (!m.emojiMaterial) {
    // Shader and atlas are set once, at creation; the main texture below is set on every call
    // because the label's font can change.
    m.emojiMaterial = std::make_shared<engine::Material>(ResManager::GetShader(kShaderName));
    ResManager* res = ResManager::Instance();
    m.emojiMaterial->SetTexture(kEmojiTextureProperty, res ? res->GetTexture(kEmojiAtlasName) : nullptr);
  }
  const auto& font = label.trueTypeFont;
  m.emojiMaterial->set_mainTexture(font && font->material ? font->material->mainTexture() : nullptr);
  return m.emojiMaterial;
}
