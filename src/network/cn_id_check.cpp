/*
 * Checks names and resident identity numbers purely by their form, with no lookup of a real
 * person. A number passes through shape, region, birth year, date and check character in turn, and
 * the first failure gives -1. The shape test has to come first, because the later steps turn
 * characters into numbers without checking them.
 */
#include "network/cn_id_check.h"

#include <array>
#include <cctype>
#include <ctime>

#include "core/utf8.h"

namespace DadoraRever::CNOfficial {
namespace {

// The province-level region codes a number may open with.
bool ValidRegion(int code) {
  static constexpr std::array<int, 34> kCodes = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34,
                                                 35, 36, 37, 41, 42, 43, 44, 45, 46, 50, 51, 52,
                                                 53, 54, 61, 62, 63, 64, 65, 71, 81, 82};
  for (int c : kCodes)
    if (c == code) return true;
  return false;
}

// GB 11643-1999 check character (ISO 7064 MOD 11-2): weights of the first 17 digits and the
// character for each remainder.
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::array<char, 11> kCheckCharacters = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};

// Expects digits only and a range inside the text; HasIdShape guarantees both for the calls in
// CNIDAge.
int Number(const std::string& text, std::size_t from, std::size_t count) {
  int n = 0;
  for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

bool LeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// A month outside 1 to 12 has 0 days, so no day fits it. This is how CNIDAge rejects month 00,
// which its own test for month > 12 lets through.
int DaysInMonth(int month, int year) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return LeapYear(year) ? 29 : 28;
    default: return 0;
  }
}

int LocalYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

bool CNIDCheck::HasIdShape(const std::string& text) {
  if (text.size() != 18) return false;
  for (std::size_t i = 0; i < 17; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return (text[17] >= '0' && text[17] <= '9') || text[17] == 'X';
}

bool CNIDCheck::IsCNName(const std::string& utf8Name) {
  int count = 0;
  for (std::size_t i = 0; i < utf8Name.size();) {
    char32_t c = TorvikHot::NextCodePoint(utf8Name, i);
    if (c < 0x4E00 || c > 0x9FA5) return false;
    // Gives up at the fifth character without decoding the rest; an empty name falls through with
    // a count of 0 and fails below.
    if (++count > 4) return false;
  }
  return count >= 2;
}

int CNIDCheck::CNIDAge(const std::string& id) { return CNIDAge(id, LocalYear()); }

int CNIDCheck::CNIDAge(const std::string& id, int currentYear) {
  std::string text = id;
  // HasIdShape accepts only a capital "X", so a typed "x" is raised first.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!HasIdShape(text)) return -1;
  if (!ValidRegion(Number(text, 0, 2))) return -1;
  const int birthYear = Number(text, 6, 4);
  // Only the years are compared: someone born in December 2006 counts as 18 from 1 January 2024.
  const int age = currentYear - birthYear;
  if (age < 0 || age > 99) return -1;
  const int month = Number(text, 10, 2);
  const int day = Number(text, 12, 2);
  if (day < 1 || month > 12 || day > DaysInMonth(month, birthYear)) return -1;
  int sum = 0;
  for (std::size_t i = 0; i < kWeights.size(); ++i) sum += (text[i] - '0') * kWeights[i];
  // The remainder picks the expected last character: a weighted sum of 167 leaves 2 after division
  // by 11, so the number must end in "X".
  if (kCheckCharacters[static_cast<std::size_t>(sum % 11)] != text[17]) return -1;
  return age;
}

}  // namespace DadoraRever::CNOfficial
