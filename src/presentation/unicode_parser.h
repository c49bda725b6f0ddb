#pragma once
// The emoji symbol table: one text symbol per sprite of the emoji atlas, keyed by the sprite's
// name, which is a code point in lower-case hexadecimal ("1f600"). The text layer looks each code
// up; until the atlas is registered every lookup misses and emoji print as font glyphs.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/bm_symbol.h"

namespace engine {
class UIAtlas;
}

namespace TorvikHot::Emoji {

class UnicodeParser {
 public:
  static constexpr float kSymbolScale = 1.5f;
  // Sprite names never taken as emoji: "*", "#" and the digits.
  static inline const std::set<std::string> filters = {"002a", "0023", "0030", "0031", "0032", "0033",
                                                       "0034", "0035", "0036", "0037", "0038", "0039"};
  static inline const std::set<std::string> ctlChar = {};

  // Rebuilds the table from the atlas's sprites, in list order (a later sprite of the same name
  // wins). A sprite that cannot be validated stays in the table unvalidated.
  static void Initiate(const engine::UIAtlas* atlas);
  // The symbol of a code point, or null.
  static const engine::BMSymbol* GetSymbol(int key);
  static bool HasTable() { return symbols_ != nullptr; }
  static std::size_t Count() { return symbols_ ? symbols_->size() : 0; }
  // Back to no table (tests).
  static void Reset() { symbols_.reset(); }

 private:
  static inline std::unique_ptr<std::map<std::string, engine::BMSymbol>> symbols_;
};

}  // namespace TorvikHot::Emoji
