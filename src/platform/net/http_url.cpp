/*
 * Cuts an address at its first "?" or "#", then drops any user info in front of the host.
 */
#include "platform/net/http_url.h"

namespace engine {
std::string UrlWithoutQuery(std::string_view url) {
  std::string_view rest = url.substr(0, url.find_first_of("?#"));
  // User info sits between "scheme://" and the first "@" of the authority.
  auto scheme = rest.find("://");
  if (scheme == std::string_view::npos) return std::string(rest);
  auto authorityStart = scheme + 3;
  auto authorityEnd = rest.find('/', authorityStart);
  auto authority =
      rest.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                         : authorityEnd - authorityStart);
  // The last "@" counts: "u:p@x@h" leaves "h".
  auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, authorityStart)) + std::string(rest.substr(authorityStart + at + 1));
}

}  // namespace engine
