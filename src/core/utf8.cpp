/*
 * Decodes one UTF-8 sequence per call; `i` must lie inside the text, and each call moves it
 * forward by at least one byte.
 */
#include "core/utf8.h"

namespace TorvikHot {

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if (extra == 0 || c > 0xF4 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits: for E2 82 AC, cp starts at 2, then becomes 0x82 and
  // 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace TorvikHot
