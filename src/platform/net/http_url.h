#pragma once
// A form of an address that is safe to log (request addresses may carry credentials in their query).
// Query values are escaped with PercentEncode of platform/codec/percent_encoding.h.
#include <string>
#include <string_view>

namespace engine {

// The address without its query, fragment and user info ("http://u:p@h/a?k=v#f" -> "http://h/a").
std::string UrlWithoutQuery(std::string_view url);

}  // namespace engine
