/*
 * Fills one static map from sprite names to text symbols and answers lookups from it; another
 * Initiate replaces the map and so ends the life of pointers GetSymbol gave out.
 */
#include "presentation/unicode_parser.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/ui_atlas.h"

namespace TorvikHot::Emoji {

void UnicodeParser::Initiate(const engine::UIAtlas* atlas) {
  // Made before the atlas is checked, so after a null atlas HasTable is true and Count is 0.
  symbols_ = std::make_unique<std::map<std::string, engine::BMSymbol>>();
  if (!atlas) {
    engine::Debug::LogError("UnicodeParser.Initiate: no emoji atlas");
    return;
  }
  for (const engine::UISpriteData& sprite : atlas->spriteList) {
    if (filters.count(sprite.name) || ctlChar.count(sprite.name)) continue;
    engine::BMSymbol& symbol = (*symbols_)[sprite.name] = engine::BMSymbol();
    symbol.spriteName = sprite.name;
    symbol.scale = kSymbolScale;
    symbol.sequence = "E";
    symbol.Validate(*atlas);  // a sprite that does not validate is kept as it is
  }
}

const engine::BMSymbol* UnicodeParser::GetSymbol(int key) {
  if (!symbols_) return nullptr;
  char hex[16];
  // 0x1f600 becomes "1f600": a sprite name must have this form, without prefix or padding, to be
  // found.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(key));
  auto it = symbols_->find(hex);
  return it == symbols_->end() ? nullptr : &it->second;
}

}  // namespace TorvikHot::Emoji
