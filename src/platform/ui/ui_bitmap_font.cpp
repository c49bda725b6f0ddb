/*
 * Keeps a bitmap font's list of text symbols and finds the one that matches at a place in a text.
 * Sequences are unique as long as symbols are added through AddSymbol, and sprites are checked
 * against the atlas lazily, when a match first needs them.
 */
#include "platform/ui/ui_bitmap_font.h"

#include <algorithm>

#include "platform/scene/type_registry.h"

namespace engine {

void UIFont::AddSymbol(const std::string& sequence, const std::string& name) {
  if (sequence.empty()) return;
  for (BMSymbol& s : symbols) {
    if (s.sequence != sequence) continue;
    // A fresh symbol drops whatever state was derived from the old sprite, so the next match
    // validates the new one.
    s = BMSymbol{};
    s.sequence = sequence;
    s.spriteName = name;
    return;
  }
  BMSymbol& s = symbols.emplace_back();
  s.sequence = sequence;
  s.spriteName = name;
}

void UIFont::RemoveSymbol(const std::string& sequence) {
  std::erase_if(symbols, [&](const BMSymbol& s) { return s.sequence == sequence; });
}

const BMSymbol* UIFont::MatchSymbol(const std::string& text, std::size_t offset) {
  BMSymbol* best = nullptr;
  for (BMSymbol& s : symbols) {
    // `offset` may equal the text's length, but a larger one makes compare throw
    // std::out_of_range.
    if (s.sequence.empty() || text.compare(offset, s.sequence.size(), s.sequence) != 0) continue;
    // With ":)" and ":))" both listed, the text ":))" yields the longer one in either list order.
    // Testing length before validation spares the atlas check for symbols that could not win.
    if (best != nullptr && best->sequence.size() >= s.sequence.size()) continue;
    // A symbol that fails validation is passed over, so a shorter valid one can still match.
    if (!s.validated() && (atlas.get() == nullptr || !s.Validate(*atlas))) continue;
    best = &s;
  }
  return best;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIFont, "UIFont", engine::MonoBehaviour,
                     .Field("atlas", &engine::UIFont::atlas)
                         .Field("spriteName", &engine::UIFont::spriteName)
                         .Field("defaultSize", &engine::UIFont::defaultSize))
