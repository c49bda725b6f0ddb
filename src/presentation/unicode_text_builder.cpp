/*
 * Collects codes in a flat vector and makes a text of them by way of a UTF-16 string and Parse.
 * Nothing records whether an entry is a whole code point or a single unit, so the supportEmoji
 * flag given at the end must suit what was appended.
 */
#include "presentation/unicode_text_builder.h"

#include <stdexcept>
#include <string>

namespace TorvikHot::Emoji {

void UnicodeTextBuilder::SetLength(int length) {
  // A negative length is ignored as well.
  if (length >= 0 && length < Length()) buffers.resize(static_cast<std::size_t>(length));
}

namespace {
std::size_t Checked(int index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw std::out_of_range("UnicodeTextBuilder: index " + std::to_string(index));
  return static_cast<std::size_t>(index);
}
}  // namespace

std::int32_t UnicodeTextBuilder::operator[](int index) const {
  return buffers[Checked(index, buffers.size())];
}
std::int32_t& UnicodeTextBuilder::operator[](int index) { return buffers[Checked(index, buffers.size())]; }

void UnicodeTextBuilder::Append(std::u16string_view str) {
  for (char16_t u : str) buffers.push_back(u);
}

void UnicodeTextBuilder::Append(const UnicodeText& text) {
  if (const auto* codes = text.codes()) buffers.insert(buffers.end(), codes->begin(), codes->end());
  else Append(std::u16string_view(text.text()));
}

void UnicodeTextBuilder::Insert(int start, std::u16string_view str) {
  // start may equal Length(), which appends.
  if (start < 0 || start > Length())
    throw std::out_of_range("UnicodeTextBuilder.Insert at " + std::to_string(start));
  buffers.insert(buffers.begin() + start, str.begin(), str.end());
}

UnicodeText UnicodeTextBuilder::ToUnicodeText(bool supportEmoji) const {
  UnicodeText out;
  ToUnicodeText(supportEmoji, out);
  return out;
}

void UnicodeTextBuilder::ToUnicodeText(bool supportEmoji, UnicodeText& out) const {
  // Entries 1F600, 0 become the units D83D DE00 0000, which Parse turns into slots 1F600, 0, 0, so
  // the result can be longer than the builder.
  out.Parse(UnicodeText::ToText(buffers, supportEmoji), supportEmoji);
}

}  // namespace TorvikHot::Emoji
