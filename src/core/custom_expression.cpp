/*
 * Parses decimal text into a 64-bit value and writes the value as base-57 text, with the alphabet
 * read backwards so that zero is "z".
 */
#include "core/custom_expression.h"

#include <charconv>
#include <stdexcept>

static_assert(CustomExpression::_BASE == 57);

CustomExpression CustomExpression::FromText(std::string_view text) {
  if (text.empty()) return CustomExpression(0);
  // std::from_chars accepts a minus sign but not a plus, so a leading plus is dropped first.
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("CustomExpression: not a 64-bit decimal number: " + std::string(text));
  return CustomExpression(v);
}

std::string CustomExpression::ToString() const {
  if (_v == 0) return ZERO();
  // The magnitude as unsigned, so that the lowest value does not overflow.
  std::uint64_t c =
      _v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(_v) : static_cast<std::uint64_t>(_v);
  std::string digits;
  while (c > 0) {
    // Remainders come lowest digit first, so each goes in at the front: 57 gives 0 ("z"), then 1
    // ("y"), making "yz".
    digits.insert(digits.begin(),
                  _CODEMAP[static_cast<std::size_t>(_IDX - static_cast<std::int64_t>(c % _BASE))]);
    c /= _BASE;
  }
  return _v < 0 ? "-" + digits : digits;
}
