/*
 * Breaks text slots into lines and places them as quads. WrapSlots copies the slots and sets line
 * feeds where a line would grow too wide; PrintSlots walks slots and emits a quad for each one
 * that prints. Both step over tags with MarkupTagEnd and measure with Advance, so breaking and
 * drawing agree as long as they get the same metrics and symbols.
 */
#include "platform/ui/text_layout.h"

#include <string>

#include "platform/ui/text_markup.h"

namespace engine {
namespace {

constexpr std::int32_t kLineFeed = '\n';
constexpr std::int32_t kSpace = ' ';
constexpr std::size_t kLongestTag = 64;  // "[url=...]" included; longer brackets are text

bool Invisible(std::int32_t c) { return c < 0x20 && c != kLineFeed; }

float Advance(std::int32_t c, const TextMetrics& m, const SymbolLookup& symbols) {
  if (Invisible(c)) return 0;
  // A symbol that is not validated has no advance of its own yet, so it takes a glyph's.
  if (symbols)
    if (const BMSymbol* s = symbols(c)) return s->validated() ? s->advance() * s->scale : m.glyphAdvance;
  return static_cast<float>(m.glyphAdvance);
}

}  // namespace

std::optional<std::size_t> MarkupTagEnd(std::span<const std::int32_t> slots, std::size_t index) {
  if (index >= slots.size() || slots[index] != '[') return std::nullopt;
  std::u16string probe;
  // The parser reads UTF-16 text, so a short run is copied for it. A run that stops before a
  // closing bracket is then no tag, and the bracket prints as text.
  for (std::size_t i = index; i < slots.size() && probe.size() < kLongestTag; ++i) {
    const std::int32_t c = slots[i];
    if (c <= 0 || c > 0x7E) break;  // tags are plain ASCII
    probe.push_back(static_cast<char16_t>(c));
    if (c == ']') break;
  }
  const auto end = ParseMarkupTag(probe, 0);
  if (!end) return std::nullopt;
  // The parser's end counts from the probe's start: "[b]" at slot 5 gives 5 + 3 = 8.
  return index + *end;
}

void WrapSlots(std::span<const std::int32_t> slots, const TextMetrics& metrics, int width,
               const SymbolLookup& symbols, std::vector<std::int32_t>& out) {
  out.clear();
  out.reserve(slots.size());
  float lineWidth = 0;
  std::optional<std::size_t> lastSpace;  // in `out`, on the current line
  float widthAfterSpace = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (const auto tagEnd = MarkupTagEnd(slots, i)) {
      out.insert(out.end(), slots.begin() + static_cast<std::ptrdiff_t>(i),
                 slots.begin() + static_cast<std::ptrdiff_t>(*tagEnd));
      // One less than the tag's end, because the loop's increment adds it back.
      i = *tagEnd - 1;
      continue;
    }
    const std::int32_t c = slots[i];
    if (c == kLineFeed) {
      out.push_back(c);
      lineWidth = widthAfterSpace = 0;
      lastSpace.reset();
      continue;
    }
    const float advance = Advance(c, metrics, symbols);
    // An empty line accepts its first character even when that alone is too wide; otherwise a
    // narrow width would add a line feed before it for nothing.
    if (lineWidth + advance > static_cast<float>(width) && lineWidth > 0) {
      if (c == kSpace) {  // the space itself ends the line
        out.push_back(kLineFeed);
        lineWidth = widthAfterSpace = 0;
        lastSpace.reset();
        continue;
      }
      if (lastSpace) {
        // With 10-pixel glyphs and width 50, "ab cde" overflows at "e": the space at out[2]
        // becomes the line feed, and the new line starts at 20, the width of "cd" already copied
        // after it.
        out[*lastSpace] = kLineFeed;
        lineWidth = widthAfterSpace;
      } else {
        out.push_back(kLineFeed);
        lineWidth = 0;
      }
      // That space now belongs to a finished line; a later overflow must not break there again.
      lastSpace.reset();
      widthAfterSpace = 0;
    }
    if (c == kSpace) {
      lastSpace = out.size();
      widthAfterSpace = 0;
    } else {
      widthAfterSpace += advance;
    }
    out.push_back(c);
    lineWidth += advance;
  }
}

void PrintSlots(std::span<const std::int32_t> slots, const TextMetrics& metrics, const SymbolLookup& symbols,
                bool emojiQuads, std::vector<TextQuad>& out) {
  out.clear();
  float x = 0, y = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (const auto tagEnd = MarkupTagEnd(slots, i)) {
      i = *tagEnd - 1;
      continue;
    }
    const std::int32_t c = slots[i];
    if (c == kLineFeed) {
      x = 0;
      y += static_cast<float>(metrics.lineHeight);
      continue;
    }
    if (Invisible(c)) continue;
    TextQuad q;
    q.code = c;
    q.x = x;
    q.y = y;
    const BMSymbol* s = symbols ? symbols(c) : nullptr;
    if (s) {
      const Vector4 r = s->uvRect();  // x, y, width, height
      const float shift = emojiQuads ? 2.0f : 0.0f;
      q.symbol = true;
      // The symbol stores a size, the quad stores corners: x 0.25 and width 0.5 give u from 0.25
      // to 0.75, or 2.25 to 2.75 when shifted.
      q.uv = {r.x + shift, r.y, r.x + r.z + shift, r.y + r.w};
      q.width = static_cast<float>(s->width()) * s->scale;
      q.height = static_cast<float>(s->height()) * s->scale;
    } else {
      q.width = static_cast<float>(metrics.glyphAdvance);
      q.height = static_cast<float>(metrics.lineHeight);
      q.uv = {0, 0, 1, 1};  // the font's glyph; headless there is no glyph atlas
    }
    // The pen moves by the advance, not the quad's width, so a sprite's side padding becomes
    // spacing.
    x += Advance(c, metrics, symbols);
    out.push_back(q);
  }
}

}  // namespace engine
