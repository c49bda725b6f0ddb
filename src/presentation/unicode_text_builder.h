#pragma once
// A growable list of codes (or UTF-16 units, whichever the appended pieces carry) with which the
// text layer assembles wrapped text before turning it into a UnicodeText.
#include <cstdint>
#include <string_view>
#include <vector>

#include "presentation/unicode_text.h"

namespace TorvikHot::Emoji {

class UnicodeTextBuilder {
 public:
  std::vector<std::int32_t> buffers;

  int Length() const { return static_cast<int>(buffers.size()); }
  // Shortens to `length`; a longer value changes nothing (it never grows).
  void SetLength(int length);
  // Out of range: std::out_of_range.
  std::int32_t operator[](int index) const;
  std::int32_t& operator[](int index);

  // Each UTF-16 unit as one entry (an empty view, standing for an absent string, appends nothing).
  void Append(std::u16string_view str);
  void Append(std::int32_t utf32) { buffers.push_back(utf32); }
  // Its slots when it has them, else its UTF-16 units.
  void Append(const UnicodeText& text);
  void Insert(int start, std::u16string_view str);
  void Clear() { buffers.clear(); }

  UnicodeText ToUnicodeText(bool supportEmoji) const;
  // The same into a model the caller reuses.
  void ToUnicodeText(bool supportEmoji, UnicodeText& out) const;
};

}  // namespace TorvikHot::Emoji
