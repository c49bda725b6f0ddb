#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/culture_order.h"

namespace {

// Decoration template names in the order that the map authoring numbered them: a bundle's
// decorations take consecutive ids in this order, so any change to it renumbers every map cell.
const std::vector<std::string> kGoldenDecorations = {
    "a_11",      "b_1",     "b_10",    "b_1a",      "bush 2",     "bush_2",     "bush2",     "\xC3\xA9tang_1",
    "etang_2",   "rock_23", "Rock_3",  "ruin_1212", "stone_b_11", "stone-b_11", "stoneb_11", "tree",
    "tree_1000", "tree_12", "Tree_12", "TREE_12",   "tree_2",     "tree12",     "zone_1",
};

TEST(CultureOrder, SortsDecorationNamesIntoTheGoldenOrderFromAnyStart) {
  std::mt19937 shuffle(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> names = kGoldenDecorations;
    std::shuffle(names.begin(), names.end(), shuffle);
    engine::SortCultureAware(names);
    EXPECT_EQ(names, kGoldenDecorations) << "round " << round;
  }
  // The byte order would number them otherwise (upper case first, the accent last).
  std::vector<std::string> ordinal = kGoldenDecorations;
  std::sort(ordinal.begin(), ordinal.end());
  EXPECT_NE(ordinal, kGoldenDecorations);
}

TEST(CultureOrder, PairsWhereTheCultureOrderIsNotTheByteOrder) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"a_2", "B_1"},                 // letters before case
      {"tree_12", "Tree_12"},         // lower case first on a tie
      {"tree_1", "tree1"},            // punctuation before digits
      {"tree9", "treea"},             // digits before letters
      {"rock_10", "rock_9"},          // digits one by one, no numeric order
      {"etang_1", "\xC3\xA9tang_1"},  // the accent only breaks a tie
      {"\xC3\xA9tang_1", "etang_2"},
      {"assets/deco/a_11.prefab", "assets/deco/b_1.prefab"},
  };
  for (const auto& c : cases) {
    EXPECT_LT(engine::CultureCompare(c.before, c.after), 0) << c.before << " / " << c.after;
    EXPECT_GT(engine::CultureCompare(c.after, c.before), 0) << c.after << " / " << c.before;
    EXPECT_TRUE(engine::CultureLess{}(c.before, c.after));
  }
}

TEST(CultureOrder, EqualOnlyForTheSameTextAndTotalOtherwise) {
  EXPECT_EQ(engine::CultureCompare("tree_12", "tree_12"), 0);
  EXPECT_EQ(engine::CultureCompare("", ""), 0);
  EXPECT_LT(engine::CultureCompare("", "a"), 0);
  // A control character is ignorable to the collation; the code points still tell the two apart,
  // in both directions alike.
  std::string withControl = std::string("tree") + '\x01' + "_1";
  int forward = engine::CultureCompare("tree_1", withControl);
  EXPECT_NE(forward, 0);
  EXPECT_EQ(engine::CultureCompare(withControl, "tree_1"), -forward);
  // Malformed UTF-8 still compares, consistently.
  std::string bad = "tree_\xFF";
  EXPECT_EQ(engine::CultureCompare(bad, bad), 0);
  EXPECT_EQ(engine::CultureCompare(bad, "tree_1"), -engine::CultureCompare("tree_1", bad));
}

}  // namespace
