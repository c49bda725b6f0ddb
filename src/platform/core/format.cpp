/*
 * Turns numbers into text and fills placeholders in a single left-to-right pass. Inserted
 * arguments are not scanned again, so braces inside them stay as they are.
 */
#include "platform/core/format.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string ToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the end comes from its result.
  return std::string(buf, res.ptr);
}

std::string FormatList(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
    } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
    } else if (c == '{') {
      auto close = format.find('}', i);
      if (close == std::string_view::npos) {
        // A brace that is never closed is copied with all that follows it.
        out.append(format.substr(i));
        break;
      }
      auto spec = format.substr(i + 1, close - i - 1);
      auto colon = spec.find_first_of(":,");
      // Only the index counts; alignment and format parts are dropped, so "{0:F2}" inserts
      // argument 0 unchanged.
      auto digits = spec.substr(0, colon);
      std::size_t index = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (ec == std::errc() && p == digits.data() + digits.size() && index < args.size()) {
        out += args[index];
      } else {
        // A name, an empty index or one past the last argument leaves the placeholder as written.
        out.append(format.substr(i, close - i + 1));
      }
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
