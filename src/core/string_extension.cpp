/*
 * Decodes two escapes and checks or lowers letter case in UTF-8 text. The case checks walk whole
 * code points and stop at the first letter of the opposite case, while the lowering works on
 * single bytes.
 */
#include "core/string_extension.h"

#include <locale.h>
#include <wctype.h>

#include "core/utf8.h"

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is not scanned again. `from` must
  // not be empty, since it would match at every step.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Unicode letter categories come from the C library's UTF-8 character tables.
locale_t unicodeLocale() {
  // Created once; on failure the null is kept, and letters beyond ASCII then count as neither
  // case.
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
    if (isUpper(TorvikHot::NextCodePoint(text, i))) return false;
  return true;
}

bool StringExtension::IsUpper(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (isLower(TorvikHot::NextCodePoint(text, i))) return false;
  return true;
}

std::string StringExtension::ToLowerFast(std::string_view text) {
  std::string out(text);
  if (IsLower(text)) return out;
  // Bytes of multi-byte characters are 0x80 or above and never match, so "ÀB" becomes "Àb".
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
