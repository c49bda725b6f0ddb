#pragma once
// Address helpers for HTTP requests: query-value escaping and a form of an address that is safe
// to log (request addresses may carry credentials in their query).
#include <string>
#include <string_view>

namespace engine {

// Every byte outside letters, digits and "-._~" becomes "%" and two upper-case hex digits; the
// input is taken as UTF-8 bytes, so non-ASCII text is escaped byte by byte.
std::string PercentEncode(std::string_view text);

// The address without its query, fragment and user info ("http://u:p@h/a?k=v#f" -> "http://h/a").
std::string UrlWithoutQuery(std::string_view url);

}  // namespace engine
