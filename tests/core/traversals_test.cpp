/*
 * Pins down how the list and dictionary walks behave when their callbacks change the container.
 * Lists are visited by position, with the size read anew going forward, while dictionaries are
 * visited over keys gathered beforehand. The calls for lists of actions follow the same forward
 * rule. The last two tests settle which missing arguments are ignored and which throw.
 */
#include "core/traversals.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(Traversals, ForwardWalkVisitsElementsAppendedDuringTheWalk) {
  Strings list{"a", "b", "c"};
  Strings seen;
  Traversals::Traversal(list, [&](const std::string& s) {
    // Recorded before the list changes, because s may refer to an element that appending could
    // move.
    seen.push_back(s);
    if (s == "a") list.push_back("d");
  });
  // The fourth element is reached because the end is not fixed when the walk starts.
  EXPECT_EQ(seen, (Strings{"a", "b", "c", "d"}));
}

// After "a" goes from place 0 the list is b, c; the walk moves on to place 1 and finds "c", so "b"
// is never seen.
TEST(Traversals, ForwardWalkSkipsTheElementMovingIntoARemovedPlace) {
  Strings list{"a", "b", "c"};
  Strings seen;
  Traversals::Traversal(list, [&](const std::string& s) {
    seen.push_back(s);
    if (s == "a") list.erase(list.begin());
  });
  EXPECT_EQ(seen, (Strings{"a", "c"}));
}

TEST(Traversals, ReverseWalkMayRemoveEachElementItIsGiven) {
  Strings list{"a", "b", "c"};
  Strings seen;
  Traversals::Traversal(
      list,
      [&](std::int32_t index, const std::string& s) {
        seen.push_back(std::to_string(index) + s);
        // Going backward, a removal shifts only elements that were already visited, so the lower
        // positions stay valid: 2, 1, 0.
        list.erase(list.begin() + index);
        list.push_back("never visited");
        list.pop_back();
      },
      true);
  EXPECT_EQ(seen, (Strings{"2c", "1b", "0a"}));
  EXPECT_TRUE(list.empty());
}

// The walk starts at the last position of the original list, so the two appended texts lie behind
// it. The list ends with four elements.
TEST(Traversals, ReverseWalkDoesNotVisitAppendedElements) {
  Strings list{"a", "b"};
  Strings seen;
  Traversals::Traversal(
      list,
      [&](const std::string& s) {
        seen.push_back(s);
        list.push_back(s + "!");
      },
      true);
  EXPECT_EQ(seen, (Strings{"b", "a"}));
  EXPECT_EQ(list.size(), 4u);
}

TEST(Traversals, DictionaryWalkInKeyOrderForwardAndReverse) {
  std::unordered_map<std::string, int> map{{"b", 2}, {"a", 1}, {"c", 3}};
  // The comparison returns a negative, zero or positive number. An unordered_map has no order of
  // its own, so the expected sequence rests on this function.
  std::function<int(const std::string&, const std::string&)> ordinal =
      [](const std::string& x, const std::string& y) { return x.compare(y); };
  std::vector<std::pair<std::string, int>> seen;
  auto record = [&](const std::string& k, int v) { seen.emplace_back(k, v); };
  Traversals::Traversal(map, record, ordinal);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"c", 3}}));
  seen.clear();
  Traversals::Traversal(map, record, ordinal, true);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c", 3}, {"b", 2}, {"a", 1}}));
}

TEST(Traversals, DictionaryWalkReadsValuesLiveAndKeysAsSnapshot) {
  std::map<std::string, int> map{{"a", 1}, {"b", 2}};
  std::vector<std::pair<std::string, int>> seen;
  Traversals::Traversal(map,
                        [&](const std::string& k, int v) {
                          seen.emplace_back(k, v);
                          if (k == "a") {
                            // The new value of "b" is seen as 20 because values are looked up at
                            // each visit, but "c" is not visited because the keys were gathered
                            // first.
                            map["b"] = 20;
                            map["c"] = 3;
                          }
                        },
                        {});
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 20}}));
}

TEST(Traversals, InvokeFiresEachActionAndActionsMayRemoveThemselves) {
  std::vector<std::function<void()>> actions;
  Strings seen;
  actions.push_back([&] {
    seen.push_back("first");
    // The second action moves into place 0 and the walk goes on at place 1, which now holds the
    // third.
    actions.erase(actions.begin());  // destroys the running action's own slot
  });
  actions.push_back([&] { seen.push_back("skipped: moved into the removed place"); });
  actions.push_back([&] { seen.push_back("third"); });
  Traversals::Invoke(actions);
  EXPECT_EQ(seen, (Strings{"first", "third"}));

  std::vector<std::function<void(int)>> withDatum{[&](int d) { seen.push_back(std::to_string(d)); },
                                                  [&](int d) { seen.push_back(std::to_string(d * 2)); }};
  seen.clear();
  Traversals::Invoke(withDatum, 21);
  EXPECT_EQ(seen, (Strings{"21", "42"}));

  std::vector<int> data{1, 2, 3};
  int sum = 0;
  // With the arguments the other way round, one action is called for each datum: 1 + 2 + 3 = 6.
  Traversals::Invoke([&](int x) { sum += x; }, data);
  EXPECT_EQ(sum, 6);
}

// A missing action is looked for before the list is, so a null list next to it raises nothing. The
// casts are needed because a bare nullptr has no type from which to choose the overload.
TEST(Traversals, MissingActionOrActionListIsANoOpEvenWithoutAList) {
  std::function<void(const std::string&)> none;
  Traversals::Traversal(static_cast<Strings*>(nullptr), none);
  std::function<void(const std::string&, int)> noPair;
  Traversals::Traversal(static_cast<std::map<std::string, int>*>(nullptr), noPair, {});
  Traversals::Invoke(static_cast<std::vector<std::function<void()>>*>(nullptr));
  Traversals::Invoke(static_cast<std::vector<std::function<void(int)>>*>(nullptr), 1);
  std::function<void(int)> noAction;
  Traversals::Invoke(noAction, static_cast<std::vector<int>*>(nullptr));
}

// The reverse case: once there is something to call, a null list is an error. An empty entry
// inside an action list is an error as well, though a null action list is not.
TEST(Traversals, PresentActionWithoutItsListOrAMissingListEntryIsAnError) {
  auto action = [](const std::string&) {};
  EXPECT_THROW(Traversals::Traversal(static_cast<Strings*>(nullptr), action), std::invalid_argument);
  std::vector<std::function<void()>> actions{nullptr};
  EXPECT_THROW(Traversals::Invoke(actions), std::invalid_argument);
}

}  // namespace
