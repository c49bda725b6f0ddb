// The integer quadtree with 10,000 map items on a 1200 x 1200 map (leaf cells of at most 10):
// area queries against a linear scan of the same items, and inserting then removing all items
// against a std::vector that pushes them and removes each by erase-swap.
#include "core/q_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "ratio_reporter.h"

namespace {

constexpr int kItems = 10000;
constexpr int kMap = 1200;
constexpr int kLeafSize = 10;
constexpr int kQueries = 256;

struct Item {
  std::int64_t id;
  std::shared_ptr<const Intersector> shape;
};

// Mostly small rectangles (buildings, tiles) and a fifth short segments (roads, marches).
const std::vector<Item>& Items() {
  static const std::vector<Item> items = [] {
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> position(0, kMap - 1), size(1, 8), reach(-30, 30);
    std::vector<Item> list;
    for (int i = 0; i < kItems; ++i) {
      const int x = position(random), y = position(random);
      if (i % 5 == 4)
        list.push_back({i, std::make_shared<SegmentInt>(x, y, x + reach(random), y + reach(random))});
      else list.push_back({i, std::make_shared<RectInt>(x, y, size(random), size(random))});
    }
    return list;
  }();
  return items;
}

// Query areas of a given share of the map (per mille of its area), at fixed random places.
std::vector<RectInt> Queries(int perMille) {
  std::mt19937 random(perMille);
  const int side = static_cast<int>(kMap * std::sqrt(perMille / 1000.0));
  std::uniform_int_distribution<int> position(0, kMap - side);
  std::vector<RectInt> queries;
  for (int i = 0; i < kQueries; ++i) queries.emplace_back(position(random), position(random), side, side);
  return queries;
}

QTree& FilledTree() {
  static QTree* tree = [] {
    auto* t = new QTree(0, 0, kMap, kMap, kLeafSize);
    for (const Item& item : Items()) t->Add(item.id, item.shape);
    return t;
  }();
  return *tree;
}

void BM_LinearScan(benchmark::State& state) {
  const auto queries = Queries(static_cast<int>(state.range(0)));
  const auto& items = Items();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const RectInt& q : queries) {
      std::vector<std::int64_t> ids;
      for (const Item& item : items)
        if (item.shape->Intersect(q)) ids.push_back(item.id);
      found += ids.size();
      benchmark::DoNotOptimize(ids.data());
    }
  }
  state.counters["queries/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kQueries, benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(found);
}

void BM_TreeQuery(benchmark::State& state) {
  const auto queries = Queries(static_cast<int>(state.range(0)));
  QTree& tree = FilledTree();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const RectInt& q : queries) found += tree.GetInterects(q.left, q.top, q.width, q.height).size();
  }
  state.counters["queries/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kQueries, benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(found);
}

// Removal order: a shuffle, as items leave the map in no particular order.
const std::vector<std::int64_t>& RemovalOrder() {
  static const std::vector<std::int64_t> order = [] {
    std::vector<std::int64_t> ids;
    for (const Item& item : Items()) ids.push_back(item.id);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
  }();
  return order;
}

// Baseline: push every item, then remove each by id: find it, swap it with the last, pop.
void BM_VectorPushEraseSwap(benchmark::State& state) {
  const auto& items = Items();
  const auto& order = RemovalOrder();
  for (auto _ : state) {
    std::vector<Item> store;
    for (const Item& item : items) store.push_back(item);
    for (std::int64_t id : order) {
      auto found = std::find_if(store.begin(), store.end(), [&](const Item& i) { return i.id == id; });
      std::iter_swap(found, store.end() - 1);
      store.pop_back();
    }
    benchmark::DoNotOptimize(store.data());
  }
}

// The same with the slot of each id known in advance (no search): the bare container cost.
void BM_VectorPushEraseSwapKnownSlot(benchmark::State& state) {
  const auto& items = Items();
  const auto& order = RemovalOrder();
  for (auto _ : state) {
    std::vector<Item> store;
    std::vector<std::size_t> slot(items.size());
    for (const Item& item : items) {
      slot[static_cast<std::size_t>(item.id)] = store.size();
      store.push_back(item);
    }
    for (std::int64_t id : order) {
      const std::size_t at = slot[static_cast<std::size_t>(id)];
      slot[static_cast<std::size_t>(store.back().id)] = at;
      std::swap(store[at], store.back());
      store.pop_back();
    }
    benchmark::DoNotOptimize(store.data());
  }
}

void BM_TreeAddRemove(benchmark::State& state) {
  const auto& items = Items();
  const auto& order = RemovalOrder();
  QTree tree(0, 0, kMap, kMap, kLeafSize);
  for (auto _ : state) {
    for (const Item& item : items) tree.Add(item.id, item.shape);
    for (std::int64_t id : order) tree.Remove(id);
    benchmark::DoNotOptimize(tree.Size());
  }
}

BENCHMARK(BM_LinearScan)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeQuery)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushEraseSwap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushEraseSwapKnownSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeAddRemove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "tree / linear scan, queries over 1% of the map (20x faster: 0.05)",
                       .run = "BM_TreeQuery/10",
                       .baseline = "BM_LinearScan/10",
                       .goal = 0.05},
                      {.label = "tree / linear scan, queries over 10% of the map",
                       .run = "BM_TreeQuery/100",
                       .baseline = "BM_LinearScan/100"},
                      {.label = "tree add+remove / vector push+find+erase-swap, 10,000 items",
                       .run = "BM_TreeAddRemove",
                       .baseline = "BM_VectorPushEraseSwap",
                       .goal = 2.0},
                      {.label = "tree add+remove / vector push+erase-swap at a known slot",
                       .run = "BM_TreeAddRemove",
                       .baseline = "BM_VectorPushEraseSwapKnownSlot"}});
}
