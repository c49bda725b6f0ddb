#pragma once
// A 64-bit number written as short base-57 text (letters and digits, no look-alike characters).
#include <cstdint>
#include <string>
#include <string_view>

class CustomExpression {
 public:
  static constexpr std::string_view _CODEMAP = "23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
  static constexpr std::int64_t _BASE = static_cast<std::int64_t>(_CODEMAP.size());
  static constexpr std::int64_t _IDX = _BASE - 1;
  static std::string ZERO() { return std::string(1, _CODEMAP[_IDX]); }

  CustomExpression(std::int64_t v = 0) : _v(v) {}  // NOLINT: implicit, as numbers convert to it
  // A signed decimal text; an empty text gives 0, any other text throws std::invalid_argument.
  static CustomExpression FromText(std::string_view text);

  std::int64_t value() const { return _v; }
  // Digits most significant first; digit d is the alphabet's character at 56 - d.
  std::string ToString() const;

 private:
  std::int64_t _v;
};
