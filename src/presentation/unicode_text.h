#pragma once
// The text model of every label: a UTF-16 string and, with emoji support on, one code slot per
// UTF-16 unit, so the text layer can address the text one code point at a time and draw an emoji
// outside the basic plane as one picture. Slots: a unit that is not a surrogate holds itself, a
// surrogate pair's first slot holds the code point and its second 0, an unpaired surrogate 0. With
// emoji support off there are no slots and every operation works on UTF-16 units.
//
// A text rebuilt from slots (ToText with emoji on) carries a U+0000 after each code above U+FFFF,
// from the 0 slot behind it; the text layer prints nothing below U+0020 except the line feed.
// Main thread only: ToText shares one builder.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TorvikHot::Emoji {

class UnicodeText {
 public:
  UnicodeText() = default;
  // An empty view stands for an absent string: stored as the empty string.
  UnicodeText(std::u16string_view str, bool supportEmoji) { Parse(str, supportEmoji); }

  // Re-targets the model at a new string. With emoji off the string's storage is reused and no
  // slots are made.
  void Parse(std::u16string_view str, bool supportEmoji);

  const std::u16string& text() const { return text_; }
  // Null when emoji support is off.
  const std::vector<std::int32_t>* codes() const { return hasCodes_ ? &codes_ : nullptr; }
  bool hasCodes() const { return hasCodes_; }

  int Length() const { return static_cast<int>(hasCodes_ ? codes_.size() : text_.size()); }
  // The slot's code, or without slots the UTF-16 unit; an index outside is std::out_of_range.
  std::int32_t operator[](int index) const;
  int IndexOf(std::int32_t c, int startIndex) const;
  // Copies cut to a range (this model unchanged). Callers keep the range inside the text.
  UnicodeText Substring(int start, int length) const;
  UnicodeText Remove(int start, int count) const;

  // The string of the codes: with emoji each code as a code point, a 0 as U+0000; without, each
  // code's low 16 bits as one unit. With emoji, codes that are no Unicode scalar value are logged
  // and left out (without, surrogate units are kept: they are half of an emoji).
  static std::u16string ToText(std::span<const std::int32_t> codes, bool supportEmoji);
  // The same into `out`, reusing its storage.
  static void ToText(std::span<const std::int32_t> codes, bool supportEmoji, std::u16string& out);

  // Converts the runs between markup tags to right-to-left display form, line by line; the tags
  // keep their place. Slots are rebuilt when the model had them.
  void ToArabic(bool supportEmoji);

  // Writes "-- UnicodeText Codes -- " and each slot in hexadecimal to the engine log (with slots).
  void FormatLog() const;

  bool operator==(const UnicodeText& o) const {
    return text_ == o.text_ && hasCodes_ == o.hasCodes_ && (!hasCodes_ || codes_ == o.codes_);
  }

 private:
  void SetCodes(std::vector<std::int32_t> codes);

  std::u16string text_;
  std::vector<std::int32_t> codes_;
  bool hasCodes_ = false;
};

}  // namespace TorvikHot::Emoji
