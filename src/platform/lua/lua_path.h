/*
 * Splits a key at each dot and keeps empty parts, so the result holds at least one string and
 * back() is valid: "a..b" gives "a", an empty part and "b".
 */
#pragma once
// Dotted names ("TorvikHot.Network.WebClientTimer", "nested.field") split into their parts.
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

inline std::vector<std::string> SplitDotted(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = path.find('.', start);
    parts.emplace_back(path.substr(start, dot == std::string_view::npos ? path.npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

}  // namespace engine::lua
