#pragma once
// The label text layer's layout on a fixed-metric font: every glyph has the same advance and every
// line the same height, which is all a headless client can measure. It works on a text model's
// slots (one code per slot, or one UTF-16 unit per slot with emoji off): markup tags print nothing
// and take no room; codes below U+0020 other than the line feed print nothing; a code with a text
// symbol (an emoji, looked up one code at a time) is drawn as one quad from the symbol's atlas,
// its u coordinates shifted by +2 while emoji are on so the label shader samples the emoji atlas.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/bm_symbol.h"

namespace engine {

struct TextMetrics {
  int glyphAdvance = 10;  // pixels per glyph
  int lineHeight = 20;    // pixels per line
};

// A drawn glyph or symbol: its slot's code, its rectangle (x, y of the top-left corner, y going
// down from the first line's top) and its texture rectangle (u0, v0, u1, v1).
struct TextQuad {
  std::int32_t code = 0;
  float x = 0, y = 0, width = 0, height = 0;
  Vector4 uv{0, 0, 0, 0};
  bool symbol = false;
};

// The symbol drawn for a code, or null (then the font's glyph is drawn).
using SymbolLookup = std::function<const BMSymbol*(std::int32_t code)>;

// When a markup tag starts at `index` of the slots: the slot just after it.
std::optional<std::size_t> MarkupTagEnd(std::span<const std::int32_t> slots, std::size_t index);

// Breaks the slots into lines of at most `width` pixels: at the last space of a line (the space
// becomes the line feed), or inside a word longer than a line. Existing line feeds stay.
void WrapSlots(std::span<const std::int32_t> slots, const TextMetrics& metrics, int width,
               const SymbolLookup& symbols, std::vector<std::int32_t>& out);

// The quads of the slots, line by line. `emojiQuads`: shift the symbols' u coordinates by +2.
void PrintSlots(std::span<const std::int32_t> slots, const TextMetrics& metrics, const SymbolLookup& symbols,
                bool emojiQuads, std::vector<TextQuad>& out);

}  // namespace engine
