// The identity-number and name checks, on numbers with real check characters.
#include "network/cn_id_check.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using DadoraRever::CNOfficial::CNIDCheck;

// The check character of seventeen digits (GB 11643-1999), so that a case differs from a valid
// number only where it means to.
std::string WithCheck(const std::string& first17) {
  static constexpr int kWeights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (first17[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  return first17 + "10X98765432"[sum % 11];
}

TEST(CNIDCheckTest, AgesOfWellFormedNumbersAndMinusOneForTheRest) {
  const struct {
    std::string id;
    int age;  // in 2026
  } cases[] = {
      {"110105199003071239", 36},            // a real check character
      {"11010519900307005X", 36},            // check character X
      {"11010519900307005x", 36},            // lower-case x is upper-cased first
      {"110105199003071238", -1},            // wrong check character
      {"100105199003071237", -1},            // region 10 with a right check character
      {"200105199003071230", -1},            // region 20
      {WithCheck("82010519900307123"), 36},  // the last region code
      {"110105200002291235", 26},            // 29 February 2000: a leap year
      {"110105190002291239", -1},            // 29 February 1900: not one
      {WithCheck("11010519900230123"), -1},  // 30 February
      {WithCheck("11010519900431123"), -1},  // 31 April
      {WithCheck("11010519901301123"), -1},  // month 13
      {WithCheck("11010519900001123"), -1},  // month 0
      {WithCheck("11010519900100123"), -1},  // day 0
      {WithCheck("11010520270101123"), -1},  // born in the future
      {WithCheck("11010519260101123"), -1},  // 100 years
      {WithCheck("11010519270101123"), 99},  // 99 years
      {WithCheck("11010520261231123"), 0},   // born this year, later in it
      {"11010519900307123", -1},             // 17 digits
      {"1101051990030712A9", -1},            // a letter that is not the last X
      {"X10105199003071239", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CNIDCheck::CNIDAge(c.id, 2026), c.age) << c.id;
}

TEST(CNIDCheckTest, SomeoneBornInDecemberLastYearIsOneToday) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string lastYear = std::to_string(local.tm_year + 1900 - 1);
  EXPECT_EQ(CNIDCheck::CNIDAge(WithCheck("110105" + lastYear + "1231123")), 1);
}

TEST(CNIDCheckTest, NamesAreTwoToFourCharactersOfTheRange) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"\u674e\u56db", true},                     // two
      {"\u6b27\u9633\u5c0f\u660e", true},         // four
      {"\u4e00\u9fa5", true},                     // both ends of the range
      {"\u674e", false},                          // one
      {"\u6b27\u9633\u5c0f\u660e\u660e", false},  // five
      {"\u674eA", false},                         // a Latin letter
      {"\u674e \u56db", false},                   // a space
      {"\u9fa6\u674e", false},                    // just past the range
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CNIDCheck::IsCNName(c.name), c.ok) << c.name;
}

}  // namespace
