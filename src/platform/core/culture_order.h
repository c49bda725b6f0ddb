#pragma once
// The culture-aware string order of names that content authoring sorted: the root (language-neutral)
// collation of ICU, not the byte order. Letters decide first, then accents, then case (lower case
// first: "apple" < "banana" < "Banana" < "cherry", "etang_1" < "étang_1" < "etang_2"), punctuation
// and spaces sort before digits and digits before letters ("tree_1" < "tree1"), and digits compare one
// by one ("rock_10" < "rock_9").
//
//   std::vector<std::string> names = ...;
//   engine::SortCultureAware(names);                  // in place
//   std::sort(copy.begin(), copy.end(), engine::CultureLess{});
//
// Texts are UTF-8; a malformed sequence compares as U+FFFD. Two texts that the collation finds
// equal but that differ in their code points (for example by an ignorable control character) are
// ordered by code point, so the order is total and a sort gives the same result from any input order.
// Safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// < 0, 0 or > 0 as a comes before, equals or comes after b; 0 only for texts with the same code points.
int CultureCompare(std::string_view a, std::string_view b);

struct CultureLess {
  bool operator()(std::string_view a, std::string_view b) const { return CultureCompare(a, b) < 0; }
};

void SortCultureAware(std::vector<std::string>& names);

}  // namespace engine
