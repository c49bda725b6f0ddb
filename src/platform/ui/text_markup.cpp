/*
 * Decides whether a bracket pair is a markup tag and where it ends, without applying it. The whole
 * content must match a known name, a url form or a run of hex digits; anything else is left as
 * ordinary text.
 */
#include "platform/ui/text_markup.h"

namespace engine {
namespace {

bool IsHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllHex(std::u16string_view s) {
  for (char16_t c : s)
    if (!IsHex(c)) return false;
  return true;
}

// Exact and case-sensitive, so "[b]" is a tag and "[B]" is not.
bool Is(std::u16string_view s, std::string_view ascii) {
  if (s.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] != static_cast<char16_t>(ascii[i])) return false;
  return true;
}

}  // namespace

std::optional<std::size_t> ParseMarkupTag(std::u16string_view text, std::size_t index) {
  if (index >= text.size() || text[index] != u'[') return std::nullopt;
  const std::size_t close = text.find(u']', index + 1);
  if (close == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view inner = text.substr(index + 1, close - index - 1);
  constexpr std::string_view kNamed[] = {"-",  "b",  "i",  "u",  "s",  "c",    "sub",  "sup",
                                         "/b", "/i", "/u", "/s", "/c", "/sub", "/sup", "/url"};
  bool tag = false;
  for (std::string_view name : kNamed) tag = tag || Is(inner, name);
  // Something must follow the equals sign: "[url=]" has just four characters inside and stays
  // text.
  if (!tag && inner.size() > 4 && Is(inner.substr(0, 4), "url=")) tag = true;
  // The length decides as well as the digits: "[ff]" and "[ff8800]" are tags, "[fff]" is not.
  if (!tag && (inner.size() == 2 || inner.size() == 6 || inner.size() == 8) && AllHex(inner)) tag = true;
  if (!tag) return std::nullopt;
  return close + 1;
}

}  // namespace engine
