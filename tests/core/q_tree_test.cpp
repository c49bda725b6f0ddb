#include "core/q_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/q_tree_lua.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"

namespace {

using Ids = std::vector<std::int64_t>;

std::size_t LeafCells(const QTreeNode& node) {
  if (node.IsLeafCell()) return 1;
  std::size_t n = 0;
  for (const auto& child : *node.nodes()) n += LeafCells(*child);
  return n;
}

// Stored copies of items, summed over the leaf cells.
std::size_t StoredCopies(const QTreeNode& node) {
  if (node.IsLeafCell()) return node.LeafCount();
  std::size_t n = 0;
  for (const auto& child : *node.nodes()) n += StoredCopies(*child);
  return n;
}

TEST(QTree, ShapeDependsOnWidthAndLeafSize) {
  EXPECT_EQ(LeafCells(QTree(0, 0, 100, 100, 100)), 1u);
  QTree sixteen(0, 0, 100, 100, 49);
  EXPECT_EQ(LeafCells(sixteen), 16u);
  const QTreeNode* corner = sixteen.nodes()->at(3)->nodes()->at(3).get();
  EXPECT_EQ(corner->Left(), 75);
  EXPECT_EQ(corner->Width(), 25);
  EXPECT_EQ(corner->Bottom(), 100);
  EXPECT_EQ(LeafCells(QTree(0, 0, 1200, 1200, 10)), 16384u);  // seven levels of splits
  // Odd widths give the extra unit to the right and bottom halves.
  QTree odd(0, 0, 5, 3, 4);
  EXPECT_EQ(odd.nodes()->at(0)->Width(), 2);
  EXPECT_EQ(odd.nodes()->at(3)->Width(), 3);
  EXPECT_EQ(odd.nodes()->at(3)->Height(), 2);
}

TEST(QTree, RefusesLeafSizesAndAreasThatCannotBeBuilt) {
  EXPECT_THROW(QTree(0, 0, 100, 100, 0), std::invalid_argument);
  EXPECT_THROW(QTree(0, 0, 100, 100, -5), std::invalid_argument);
  EXPECT_THROW(QTree(0, 0, INT32_MAX, INT32_MAX, 1), std::invalid_argument);
  // Edges past the 32-bit range would wrap the cells' coordinates; the last one in range is fine.
  EXPECT_THROW(QTree(INT32_MAX - 10, 0, 100, 100, 50), std::invalid_argument);
  EXPECT_THROW(QTree(0, INT32_MAX - 10, 100, 100, 50), std::invalid_argument);
  EXPECT_NO_THROW(QTree(INT32_MAX - 100, INT32_MAX - 100, 100, 100, 50));
  EXPECT_NO_THROW(QTree(0, 0, 0, 0, 1));  // an empty area is one leaf cell
  EXPECT_EQ(QTree::CheckedCellCount(100, 49), 21);
}

struct QueryCase {
  const char* what;
  bool segment;
  std::int32_t a, b, c, d;  // rectangle (l, t, w, h) or segment (fx, fy, tx, ty)
  RectInt query;
  bool found;
};

TEST(QTree, QueriesFollowTheTouchRulesOfEachShape) {
  const QueryCase cases[] = {
      {"rect inside query", false, 10, 10, 5, 5, {14, 14, 1, 1}, true},
      {"rect edges only meet", false, 10, 10, 5, 5, {15, 15, 10, 10}, false},
      {"rect left edge meets", false, 10, 10, 5, 5, {5, 10, 5, 5}, false},
      {"segment reaches the corner", true, 0, 0, 10, 10, {10, 10, 5, 5}, true},
      {"segment passes beside", true, 0, 0, 10, 10, {11, 0, 5, 5}, false},
      {"segment crosses the query", true, 0, 50, 100, 50, {40, 40, 10, 20}, true},
      {"segment backwards", true, 100, 50, 0, 50, {40, 40, 10, 20}, true},
      {"point segment inside", true, 30, 30, 30, 30, {30, 30, 2, 2}, true},
      {"point segment outside", true, 30, 30, 30, 30, {31, 31, 2, 2}, false},
  };
  for (const QueryCase& c : cases) {
    QTree tree(0, 0, 100, 100, 10);
    if (c.segment) tree.AddSegment(1, c.a, c.b, c.c, c.d);
    else tree.AddRect(1, c.a, c.b, c.c, c.d);
    const Ids ids = tree.GetInterects(c.query.left, c.query.top, c.query.width, c.query.height);
    EXPECT_EQ(ids, c.found ? Ids{1} : Ids{}) << c.what;
  }
}

TEST(QTree, ItemsAcrossLeavesAreReportedOnceInFirstFoundOrder) {
  QTree tree(0, 0, 100, 100, 49);
  tree.AddSegment(3, 0, 99, 99, 0);  // seven cells, edges included
  tree.AddRect(1, 20, 20, 10, 10);   // four leaf cells meet at (25, 25)
  tree.AddRect(2, 0, 0, 5, 5);
  EXPECT_EQ(StoredCopies(tree), 7u + 4u + 1u);
  // The first cell walked holds 1 and 2; the segment first shows up in the fourth.
  EXPECT_EQ(tree.GetInterects(0, 0, 100, 100), (Ids{1, 2, 3}));
  EXPECT_EQ(tree.GetInterects(0, 0, 100, 100), (Ids{1, 2, 3}));  // the reused set starts empty
}

TEST(QTree, AddingAnIdAgainKeepsMovesOrDropsIt) {
  QTree tree(0, 0, 100, 100, 10);
  tree.AddRect(7, 10, 10, 5, 5);
  const std::size_t copies = StoredCopies(tree);
  tree.AddRect(7, 10, 10, 5, 5);
  EXPECT_EQ(StoredCopies(tree), copies);
  tree.AddRect(7, 60, 60, 5, 5);
  EXPECT_EQ(tree.GetInterects(10, 10, 5, 5), Ids{});
  EXPECT_EQ(tree.GetInterects(60, 60, 1, 1), Ids{7});
  tree.AddSegment(7, 60, 60, 61, 61);  // another kind of shape is never the same
  EXPECT_EQ(tree.GetInterects(62, 62, 5, 5), Ids{});
  EXPECT_EQ(tree.GetInterects(0, 0, 100, 100), Ids{7});
  tree.AddRect(7, 500, 500, 5, 5);  // outside the area
  EXPECT_FALSE(tree.Contains(7));
  EXPECT_EQ(StoredCopies(tree), 0u);
  tree.Remove(99);  // not stored: nothing
}

TEST(QTree, RemoveInAreaAndClearEmptyTheTree) {
  QTree tree(0, 0, 100, 100, 10);
  for (int i = 0; i < 10; ++i) tree.AddRect(i, i * 10, i * 10, 3, 3);
  EXPECT_EQ(tree.RemoveInArea(0, 0, 30, 30), (Ids{0, 1, 2}));
  EXPECT_EQ(tree.RemoveInArea(0, 0, 30, 30), Ids{});
  EXPECT_EQ(tree.Size(), 7u);
  tree.Clear();
  EXPECT_EQ(tree.GetInterects(0, 0, 100, 100), Ids{});
  EXPECT_EQ(StoredCopies(tree), 0u);
  tree.AddRect(3, 30, 30, 3, 3);
  EXPECT_EQ(tree.GetInterects(0, 0, 100, 100), Ids{3});
}

TEST(QTree, ScriptsBuildQueryAndRemove) {
  engine::MainThread::BindToCurrentThread();
  engine::lua::LuaState state;
  state.OpenLibraries();
  state.Register({&RegisterQTree});
  auto r = state.DoString(R"(
    local tree = QTree(0, 0, 100, 100, 10)
    tree:AddRect(4294967296, 10, 10, 5, 5)
    tree:AddSegment(2, 0, 0, 10, 10)
    local found = tree:GetInterects(10, 10, 5, 5)
    local removed = tree:RemoveInArea(0, 0, 100, 100)
    tree:AddRect(5, 1, 1, 1, 1); tree:Remove(5); tree:Clear()
    local ok, err = pcall(QTree, 0, 0, 10, 10, 0)
    return #found, found[1], found[2], #removed, #tree:GetInterects(0, 0, 100, 100), ok, err)",
                          "qtree");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 7u);
  EXPECT_EQ((*r)[0], engine::lua::LuaValue(2.0));
  EXPECT_EQ((*r)[1], engine::lua::LuaValue(4294967296.0));
  EXPECT_EQ((*r)[2], engine::lua::LuaValue(2.0));
  EXPECT_EQ((*r)[3], engine::lua::LuaValue(2.0));
  EXPECT_EQ((*r)[4], engine::lua::LuaValue(0.0));
  EXPECT_EQ((*r)[5], engine::lua::LuaValue(false));
  ASSERT_NE((*r)[6].As<std::string>(), nullptr);
  EXPECT_NE((*r)[6].As<std::string>()->find("at least 1"), std::string::npos);
}

// The query's contract checked against a plain walk of the cells the tree shows: ids in the order
// the depth-first walk first meets them (within a cell, in the order the items were last added),
// each once, for rectangles, segments (also along cell edges) and a shape of another class, after
// moves and removals. The trees cover leaf cells all on one level and on several (sizes that do not
// halve evenly), cells of no height (a tree flatter than its depth: they still meet an area
// around them), a single cell and a tree of negative height.
struct Diamond final : Intersector {
  std::int32_t x, y;  // touches a rectangle holding its centre
  Diamond(std::int32_t cx, std::int32_t cy) : x(cx), y(cy) {}
  bool Intersect(const RectInt& r) const override {
    return r.left <= x && x < r.Right() && r.top <= y && y < r.Bottom();
  }
  bool IsSame(const Intersector* other) const override {
    const auto* d = dynamic_cast<const Diamond*>(other);
    return d && d->x == x && d->y == y;
  }
};

using Items = std::vector<std::pair<std::int64_t, std::shared_ptr<const Intersector>>>;

void ReferenceWalk(const QTreeNode& node, const RectInt& area, const Items& byAddOrder,
                   std::set<std::int64_t>& seen, Ids& out) {
  if (!node.rect().Intersect(area)) return;
  if (!node.IsLeafCell()) {
    for (const auto& child : *node.nodes()) ReferenceWalk(*child, area, byAddOrder, seen, out);
    return;
  }
  for (const auto& [id, shape] : byAddOrder) {
    if (!shape->Intersect(node.rect()) || !shape->Intersect(area)) continue;
    if (seen.insert(id).second) out.push_back(id);
  }
}

TEST(QTree, RandomQueriesMatchAPlainWalkOfTheCells) {
  const RectInt trees[] = {
      {-37, 11, 301, 203},  // leaf size 9: leaf cells on two levels
      {0, 0, 1200, 1200},   // leaf size 10: one level, seven splits
      {3, 7, 256, 250},     // leaf size 8
      {0, 0, 40, 300},      // leaf size 3: taller than wide
      {0, 0, 200, 1},       // leaf size 5: one unit high, most cells of no height
      {5, -20, 64, 3},      // leaf size 4
      {-3, -3, 7, 7},       // leaf size 1: two levels and cells of no height
      {0, 0, 128, 0},       // leaf size 4: no height at all
      {0, 0, 50, 50},       // leaf size 100: one cell
      {0, 0, 120, -40},     // leaf size 10
  };
  const std::int32_t leafSizes[] = {9, 10, 8, 3, 5, 4, 1, 4, 100, 10};
  for (std::size_t t = 0; t < std::size(trees); ++t) {
    const RectInt& shape = trees[t];
    SCOPED_TRACE(testing::Message() << "tree " << shape.left << "," << shape.top << " " << shape.width << "x"
                                    << shape.height << " leaf size " << leafSizes[t]);
    QTree tree(shape.left, shape.top, shape.width, shape.height, leafSizes[t]);
    std::mt19937 random(15);
    const int lo = std::min(shape.left, shape.top) - 30;
    const int hi =
        static_cast<int>(std::max(shape.Right(), std::int64_t{shape.top} + std::max(shape.height, 0))) + 30;
    std::uniform_int_distribution<int> pos(lo, hi), size(0, 40), reach(-50, 50), pick(0, 9);
    Items items;  // the stored items, oldest add first
    auto add = [&](std::int64_t id, std::shared_ptr<const Intersector> item) {
      auto stored = std::find_if(items.begin(), items.end(), [&](const auto& it) { return it.first == id; });
      const bool same = stored != items.end() && stored->second->IsSame(item.get());
      tree.Add(id, item);
      if (same) return;
      if (stored != items.end()) items.erase(stored);
      if (tree.Contains(id)) items.emplace_back(id, std::move(item));
    };
    for (int round = 0; round < 3; ++round) {
      for (std::int64_t id = 0; id < 300; ++id) {
        const int x = pos(random), y = pos(random), kind = pick(random);
        if (kind < 5) add(id, std::make_shared<RectInt>(x, y, size(random), size(random)));
        else if (kind < 7) add(id, std::make_shared<SegmentInt>(x, y, x + reach(random), y + reach(random)));
        else if (kind < 8)  // along a cell edge
          add(id, std::make_shared<SegmentInt>(x, shape.top + 1, x + 30, shape.top + 1));
        else if (kind < 9) add(id, std::make_shared<Diamond>(x, y));
        else {
          tree.Remove(id);
          std::erase_if(items, [&](const auto& it) { return it.first == id; });
        }
      }
      ASSERT_EQ(tree.Size(), items.size());
      Ids buffer;
      for (int q = 0; q < 200; ++q) {
        const RectInt area(pos(random), pos(random), size(random) * 3 - 6,
                           size(random) * 2 - 4);  // also empty
        std::set<std::int64_t> seen;
        Ids want;
        ReferenceWalk(tree, area, items, seen, want);
        const Ids got = tree.GetInterects(area.left, area.top, area.width, area.height);
        ASSERT_EQ(got, want) << "round " << round << " query " << q << " at " << area.left << "," << area.top
                             << " " << area.width << "x" << area.height;
        tree.GetInterects(area, buffer);
        ASSERT_EQ(buffer, want);
      }
    }
  }
}

}  // namespace
