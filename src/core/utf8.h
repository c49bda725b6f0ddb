#pragma once
// Walking UTF-8 texts by code point.
#include <string_view>

namespace TorvikHot {

// The code point at `i`, moving `i` past it; a malformed or cut-off sequence gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace TorvikHot
