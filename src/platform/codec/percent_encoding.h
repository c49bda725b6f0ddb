#pragma once
// Percent-encoding of UTF-8 text for URL query values: the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~") stay, every other byte becomes "%" and two upper-case hex digits.
#include <string>
#include <string_view>

namespace engine {

std::string PercentEncode(std::string_view utf8);

}  // namespace engine
