#pragma once
// A bitmap font: glyphs cut from a sprite of an atlas, drawn at `defaultSize`, and text symbols
// (character sequences drawn as sprites of the same atlas, emoji for instance). Labels name their
// bitmap font (UILabel::fontName); this component is what such a font's template carries.
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/bm_symbol.h"
#include "platform/ui/ui_atlas.h"

namespace engine {

class UIFont : public MonoBehaviour {
 public:
  Ref<UIAtlas> atlas;
  std::string spriteName;  // the atlas sprite holding the glyphs
  int defaultSize = 16;
  std::vector<BMSymbol> symbols;

  // Adds a symbol, or points an existing one of the same sequence at the sprite.
  void AddSymbol(const std::string& sequence, const std::string& spriteName);
  void RemoveSymbol(const std::string& sequence);
  // The longest symbol whose sequence starts `text` at `offset` (validated against the atlas);
  // null when none does.
  const BMSymbol* MatchSymbol(const std::string& text, std::size_t offset);
};

}  // namespace engine
