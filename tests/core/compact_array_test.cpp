/*
 * Checks the shared-pointer array by building small arrays of named items and comparing the whole
 * row of slots, holes included, with the expected names. Of fills an array through Add and Names
 * reads it back through Foreach, so many expectations rest on those two calls. The cases cover
 * growth, removal that leaves holes for a later compaction, insertion and copying, searches, and
 * walks during which the array changes.
 */
#include "core/compact_array.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The virtual destructor makes the type polymorphic, which a run-time cast from Item to Special
// needs. Equality compares names alone, so two separate objects can be equal by value and still
// differ by identity.
struct Item {
  std::string name;
  Item(std::string n = {}) : name(std::move(n)) {}
  virtual ~Item() = default;
  bool operator==(const Item& other) const { return name == other.name; }
};
struct Special : Item {};

using Array = TorvikHot::CompactArray<Item>;
using Ref = Array::Ref;

Ref Make(const std::string& name) { return std::make_shared<Item>(name); }

// The slots 0 to Count-1 by name, "-" for an empty slot.
std::vector<std::string> Names(const Array& array) {
  std::vector<std::string> names;
  array.Foreach([&](const Ref& item) { names.push_back(item ? item->name : "-"); });
  return names;
}

Array Of(std::initializer_list<const char*> names) {
  Array array;
  for (const char* name : names) array.Add(Make(name));
  return array;
}

using Names_ = std::vector<std::string>;

TEST(CompactArray, GrowsByDoublingAndSetSkipsEmptySlots) {
  Array array;
  for (int i = 0; i < 4; ++i) array.Add(Make("x"));
  EXPECT_TRUE(array.IsFull());
  EXPECT_EQ(array.Capacity(), 4);
  array.Add(Make("y"));
  EXPECT_EQ(array.Capacity(), 8);
  EXPECT_EQ(array.Last()->name, "y");

  Array sparse(8);
  // The count becomes the highest set index plus one, 7 here, with slots 0 to 5 left empty. Slot 7
  // is past the count but within the capacity, so reading it gives null, while index 8 equals the
  // capacity and throws.
  sparse.Set(6, Make("g"));
  EXPECT_EQ(sparse.Count(), 7);
  EXPECT_EQ(Names(sparse), (Names_{"-", "-", "-", "-", "-", "-", "g"}));
  EXPECT_EQ(sparse.Capacity(), 8);  // Set never grows
  EXPECT_EQ(sparse.Get(7), nullptr);
  EXPECT_THROW(sparse.Set(8, Make("h")), std::out_of_range);
  EXPECT_THROW(sparse.Get(-1), std::out_of_range);
  EXPECT_THROW(Array(0), std::out_of_range);
}

TEST(CompactArray, LazyRemovalClosesEveryHoleInOnePass) {
  Array array = Of({"a", "b", "c"});
  array.SetNull(1);
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(Names(array), (Names_{"a", "-", "c"}));
  EXPECT_TRUE(array.Compact());
  EXPECT_EQ(Names(array), (Names_{"a", "c"}));
  EXPECT_FALSE(array.Compact());

  Array holes = Of({"a", "b", "c"});
  holes.SetNull(0);
  EXPECT_TRUE(holes.Remove(Item{"b"}));  // its one compaction closes both holes
  EXPECT_EQ(Names(holes), (Names_{"c"}));
  EXPECT_FALSE(holes.Remove(Item{"zz"}));
  EXPECT_EQ(holes.Get(1), nullptr);  // the moved item left no copy behind

  Array many = Of({"a", "b", "c", "d", "e", "f"});
  // Holes at the front, in the middle and in the last slot: b, d and e move down to slots 0 to 2
  // and keep their order.
  many.SetNull(0);
  many.SetNull(2);
  many.SetNull(5);
  many.Compact();
  EXPECT_EQ(Names(many), (Names_{"b", "d", "e"}));

  Array one = Of({"a", "b"});
  one.RemoveAt(5);  // past the count: nothing
  one.RemoveAt(0);
  EXPECT_EQ(Names(one), (Names_{"b"}));
}

TEST(CompactArray, InsertResizeRemoveLastAndCopy) {
  Array array = Of({"a", "b", "c", "d"});
  array.Insert(1, Make("x"));  // grows first
  array.AddFirst(Make("0"));
  EXPECT_EQ(Names(array), (Names_{"0", "a", "x", "b", "c", "d"}));
  EXPECT_THROW(array.Insert(8, Make("y")), std::out_of_range);

  Array five = Of({"a", "b", "c", "d", "e"});
  // Shrinking below the count drops the items past the new size and lowers the count with the
  // capacity.
  five.Resize(2);
  EXPECT_EQ(five.Count(), 2);
  EXPECT_EQ(five.Capacity(), 2);
  EXPECT_EQ(Names(five), (Names_{"a", "b"}));

  Array empty;
  EXPECT_EQ(empty.RemoveLast(), nullptr);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.First(), nullptr);
  EXPECT_EQ(five.RemoveLast()->name, "b");
  EXPECT_EQ(five.Count(), 1);

  Array sparse(4);
  sparse.Set(2, Make("c"));
  Array copy = Of({"old"});
  // Copying replaces the old content and keeps the holes, so "old" is gone and the count is 3.
  copy.Set(sparse);
  EXPECT_EQ(Names(copy), (Names_{"-", "-", "c"}));
  EXPECT_EQ(copy.ToArray().size(), 3u);
  std::vector<Ref> range{Make("r1"), Make("r2")};
  // Three slots plus two make five, which four slots can't hold. The null range adds nothing, and
  // Clear empties the array but keeps the capacity of 8.
  copy.AddRange(&range);
  copy.AddRange(nullptr);
  EXPECT_EQ(copy.Count(), 5);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Capacity(), 8);
}

TEST(CompactArray, SearchesByValueByIdentityAndByType) {
  Array array = Of({"a", "b", "a"});
  array.SetNull(1);
  EXPECT_EQ(array.IndexOf(Item{"a"}), 0);
  EXPECT_EQ(array.LastIndexOf(Item{"a"}), 2);
  EXPECT_FALSE(array.Contains(Item{"b"}));
  EXPECT_EQ(array.IndexOfStrict(nullptr), 1);  // an empty x finds the first empty slot
  Item twin{"a"};
  EXPECT_FALSE(array.ContainsStrict(&twin));
  EXPECT_EQ(array.IndexOfStrict(array.Get(2).get()), 2);

  auto special = std::make_shared<Special>();
  special->name = "s";
  EXPECT_EQ(array.TryGet<Special>(), nullptr);
  array.Add(special);
  EXPECT_EQ(array.TryGet<Special>(), special);
  EXPECT_EQ(array.TryGet<Item>()->name, "a");
}

TEST(CompactArray, WalksSeeAddedItemsOnlyForwardAndStopWhenAsked) {
  Array array = Of({"a", "b"});
  std::vector<std::string> seen;
  // The item added at "a" lands behind the current position and is still visited. The reverse walk
  // starts at index 2, so "d", added at index 3, is never reached.
  array.Foreach([&](const Ref& item) {
    seen.push_back(item->name);
    if (item->name == "a") array.Add(Make("c"));  // grows during the walk
  });
  EXPECT_EQ(seen, (Names_{"a", "b", "c"}));

  seen.clear();
  array.ForeachReverse([&](const Ref& item, std::int32_t i) {
    seen.push_back(item->name + std::to_string(i));
    if (i == 2) array.Add(Make("d"));
  });
  EXPECT_EQ(seen, (Names_{"c2", "b1", "a0"}));

  seen.clear();
  array.ForeachBreak([&](const Ref& item) {
    seen.push_back(item->name);
    return item->name == "b";
  });
  EXPECT_EQ(seen, (Names_{"a", "b"}));
  seen.clear();
  array.ForeachBreakReverse([&](const Ref& item, std::int32_t) {
    seen.push_back(item->name);
    return true;
  });
  EXPECT_EQ(seen, (Names_{"d"}));

  // The comparison has its arguments swapped, which gives descending order.
  array.Sort([](const Ref& x, const Ref& y) { return y->name.compare(x->name); });
  EXPECT_EQ(Names(array), (Names_{"d", "c", "b", "a"}));
}

}  // namespace
