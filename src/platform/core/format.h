/*
 * Format turns each argument into text through the ToText overload for its type, then FormatList
 * puts the texts in place, so the substitution itself is compiled once and not per argument list.
 */
#pragma once
// Composite formatting with "{0}", "{1}" placeholders; "{{" and "}}" are literal braces.
// Numbers print in their shortest round-trip text form (1.5 -> "1.5", 20.0 -> "20").
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string ToText(double value);
inline std::string ToText(float value) { return ToText(static_cast<double>(value)); }
inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(const char* v) { return v ? v : ""; }
inline std::string ToText(bool v) { return v ? "True" : "False"; }
// bool is an integral type too and is kept out so that it prints as a word. A char prints as its
// number.
template <std::integral T>
requires(!std::same_as<T, bool>) std::string ToText(T v) { return std::to_string(v); }

std::string FormatList(std::string_view format, const std::vector<std::string>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatList(format, std::vector<std::string>{ToText(args)...});
}

}  // namespace engine
