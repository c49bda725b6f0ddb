#pragma once
// A whole text as one number, for command lines and settings typed by people: the digits must fill
// the text (no space, no unit, no trailing "x"), a sign only where the type has one, and the value
// must fit the type. "12abc", "", "-1" for an unsigned type and "70000" for a 16-bit one are refused.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace engine
