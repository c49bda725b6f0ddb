#include "platform/net/http_url.h"

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string UrlWithoutQuery(std::string_view url) {
  std::string_view rest = url.substr(0, url.find_first_of("?#"));
  // User info sits between "scheme://" and the first "@" of the authority.
  auto scheme = rest.find("://");
  if (scheme == std::string_view::npos) return std::string(rest);
  auto authorityStart = scheme + 3;
  auto authorityEnd = rest.find('/', authorityStart);
  auto authority = rest.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                                       : authorityEnd - authorityStart);
  auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, authorityStart)) + std::string(rest.substr(authorityStart + at + 1));
}

}  // namespace engine
