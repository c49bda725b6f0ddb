#pragma once
// The mainland edition's identity check: whether a name has the form of a Chinese name, and
// whether an 18-character resident identity number is well formed (region, birth date, check
// character), with the holder's age taken from it. Numbers are never logged.
#include <string>

namespace DadoraRever::CNOfficial {

class CNIDCheck {
 public:
  // Two to four characters of U+4E00..U+9FA5, nothing else.
  static bool IsCNName(const std::string& utf8Name);
  // The current local year minus the birth year, or -1 for a number that is not valid.
  static int CNIDAge(const std::string& id);
  // The same against a given current year (tests, and the one clock read above).
  static int CNIDAge(const std::string& id, int currentYear);
  // Seventeen digits and a last digit or "X" (the whole text).
  static bool HasIdShape(const std::string& upperCased);
};

}  // namespace DadoraRever::CNOfficial
