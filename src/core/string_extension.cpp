#include "core/string_extension.h"

#include <locale.h>
#include <wctype.h>

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Next code point of a UTF-8 text; a malformed or cut-off sequence yields its first byte.
char32_t next(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return c;
  }
  char32_t cp = c & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += extra + 1;
  return cp;
}

// Unicode letter categories come from the C library's UTF-8 character tables.
locale_t unicodeLocale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

bool isUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  locale_t loc = unicodeLocale();
  return loc && iswupper_l(static_cast<wint_t>(cp), loc);
}

bool isLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z';
  locale_t loc = unicodeLocale();
  return loc && iswlower_l(static_cast<wint_t>(cp), loc);
}

}  // namespace

std::string StringExtension::DecodeSlashChar(std::string_view text) {
  return replaceAll(replaceAll(std::string(text), "\\n", "\n"), "\\t", "\t");
}

bool StringExtension::IsLower(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (isUpper(next(text, i))) return false;
  return true;
}

bool StringExtension::IsUpper(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (isLower(next(text, i))) return false;
  return true;
}

std::string StringExtension::ToLowerFast(std::string_view text) {
  std::string out(text);
  if (IsLower(text)) return out;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
