#include "core/q_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using qtree_detail::Box;
using qtree_detail::Bucket;
using qtree_detail::Entry;

Box BoxOf(const RectInt& r) { return {r.left, r.top, r.Right(), r.Bottom()}; }

// Half-open overlap of two rectangles: sharing an edge is not touching.
bool Overlaps(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const Box& b) {
  return left < b.right && b.left < right && top < b.bottom && b.top < bottom;
}

// Liang-Barsky against the closed box. Differences are taken wide, then rounded to single
// precision as the clip works in it.
bool SegmentTouches(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY,
                    const Box& b) {
  auto f = [](std::int64_t v) { return static_cast<float>(v); };
  const float dx = f(std::int64_t{toX} - fromX);
  const float dy = f(std::int64_t{toY} - fromY);
  float t0 = 0, t1 = 1;
  return SegmentInt::ClipTest(-dx, f(fromX - b.left), t0, t1) &&
         SegmentInt::ClipTest(dx, f(b.right - fromX), t0, t1) &&
         SegmentInt::ClipTest(-dy, f(fromY - b.top), t0, t1) &&
         SegmentInt::ClipTest(dy, f(b.bottom - fromY), t0, t1);
}

// Spreads the bits of v to the even places: a column's (or, shifted once, a row's) share of a
// Z-order key.
std::uint32_t SpreadBits(std::uint32_t v) {
  v &= 0x0000ffffu;
  v = (v | (v << 8)) & 0x00ff00ffu;
  v = (v | (v << 4)) & 0x0f0f0f0fu;
  v = (v | (v << 2)) & 0x33333333u;
  return (v | (v << 1)) & 0x55555555u;
}

// The first index in [0, n) whose value passes, where values fail and then pass.
template <class Passes>
std::uint32_t FirstPassing(std::uint32_t n, const Passes& passes) {
  std::uint32_t lo = 0, len = n;  // the answer lies in [lo, lo + len]
  while (len > 0) {
    const std::uint32_t half = len / 2;
    const bool pass = passes(lo + half);  // chosen without a branch: the halves are unpredictable
    lo = pass ? lo : lo + half + 1;
    len = pass ? half : len - half - 1;
  }
  return lo;
}

}  // namespace

bool RectInt::IsSame(const Intersector* other) const {
  const auto* rect = dynamic_cast<const RectInt*>(other);
  return rect != nullptr && rect->left == left && rect->top == top && rect->width == width &&
         rect->height == height;
}

bool SegmentInt::ClipTest(float p, float q, float& t0, float& t1) {
  if (p == 0) return q >= 0;
  const float r = q / p;
  if (p < 0) {
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else {
    if (r < t0) return false;
    if (r < t1) t1 = r;
  }
  return true;
}

bool SegmentInt::Intersect(const RectInt& other) const {
  return SegmentTouches(fromX, fromY, toX, toY, BoxOf(other));
}

bool SegmentInt::IsSame(const Intersector* other) const {
  const auto* segment = dynamic_cast<const SegmentInt*>(other);
  return segment != nullptr && segment->fromX == fromX && segment->fromY == fromY && segment->toX == toX &&
         segment->toY == toY;
}

QTreeNode::QTreeNode(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                     std::int32_t dimentions)
    : rect_(left, top, width, height) {
  if (width <= dimentions) return;
  const std::int32_t w0 = width / 2, h0 = height / 2;
  const std::int32_t w1 = width - w0, h1 = height - h0;
  // left + w0 stays inside the area, so it cannot overflow where left + width did not.
  const auto x1 = static_cast<std::int32_t>(std::int64_t{left} + w0);
  const auto y1 = static_cast<std::int32_t>(std::int64_t{top} + h0);
  nodes_ = std::make_unique<std::array<std::unique_ptr<QTreeNode>, 4>>();
  (*nodes_)[0] = std::make_unique<QTreeNode>(left, top, w0, h0, dimentions);
  (*nodes_)[1] = std::make_unique<QTreeNode>(x1, top, w1, h0, dimentions);
  (*nodes_)[2] = std::make_unique<QTreeNode>(left, y1, w0, h1, dimentions);
  (*nodes_)[3] = std::make_unique<QTreeNode>(x1, y1, w1, h1, dimentions);
}

void QTree::CheckedEdges(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (std::int64_t{left} + width > kMax || std::int64_t{top} + height > kMax)
    throw std::invalid_argument("a quadtree's area (" + std::to_string(left) + ", " + std::to_string(top) +
                                ", " + std::to_string(width) + " x " + std::to_string(height) +
                                ") ends past the 32-bit coordinate range");
}

std::int64_t QTree::CheckedCellCount(std::int32_t width, std::int32_t dimentions) {
  if (dimentions < 1)
    throw std::invalid_argument("a quadtree's leaf size must be at least 1 (got " +
                                std::to_string(dimentions) + ")");
  // The widest cell of each level is the rounded-up half of the level above.
  std::int64_t cells = 1, level = 1;
  for (std::int64_t w = width; w > dimentions; w -= w / 2) {
    level *= 4;
    cells += level;
    if (cells > kMaxCells)
      throw std::invalid_argument("a quadtree of width " + std::to_string(width) + " with leaf size " +
                                  std::to_string(dimentions) + " would need more than " +
                                  std::to_string(kMaxCells) + " cells");
  }
  return cells;
}

QTree::QTree(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
             std::int32_t dimentions)
    : QTreeNode(left, top,
                (CheckedEdges(left, top, width, height), CheckedCellCount(width, dimentions), width), height,
                dimentions) {
  for (const QTreeNode* n = this; !n->IsLeafCell(); n = (*n->nodes_)[1].get()) ++depth_;
  const std::size_t tables = std::size_t{2} << depth_;
  columnLeft_.resize(tables);
  columnRight_.resize(tables);
  rowTop_.resize(tables);
  rowBottom_.resize(tables);
  columnLeaf_.resize(tables);
  leafDepth_.resize(std::size_t{1} << depth_);
  const std::size_t fineCells = std::size_t{1} << (2 * depth_);
  buckets_.resize(std::max<std::size_t>(1, fineCells / Bucket::kCells));
  Tabulate(*this, {0, 0, 0, 0});
  grid_ = grid_ && even_;
}

void QTree::Tabulate(QTreeNode& node, const Place& p) {
  const std::size_t c = (std::size_t{1} << p.depth) + p.column, r = (std::size_t{1} << p.depth) + p.row;
  columnLeft_[c] = node.Left();
  columnRight_[c] = node.Right();
  rowTop_[r] = node.Top();
  rowBottom_[r] = node.Bottom();
  columnLeaf_[c] = node.IsLeafCell();
  if (node.IsLeafCell()) {
    if (node.Height() <= 0) solid_ = false;
    if (p.depth != depth_) even_ = false;
    if (node.Height() < 0) grid_ = false;
    leafDepth_[p.column << (depth_ - p.depth)] = static_cast<std::uint8_t>(p.depth);
    node.run_ = &BucketOf(p.key).runs[p.key % Bucket::kCells];
    return;
  }
  for (std::uint32_t which = 0; which < 4; ++which) Tabulate(*(*node.nodes_)[which], Child(p, which));
}

template <class CellTest, class Visit>
void QTree::Walk(const Place& p, const CellTest& touches, const Visit& visit) {
  if (!touches(CellBox(p))) return;
  if (IsLeaf(p)) {
    visit(p.key);
    return;
  }
  for (std::uint32_t which = 0; which < 4; ++which) Walk(Child(p, which), touches, visit);
}

bool QTree::Touches(const Entry& e, const Box& area) const {
  switch (e.kind) {
    case Entry::Rect: return Overlaps(e.a, e.b, std::int64_t{e.a} + e.c, std::int64_t{e.b} + e.d, area);
    case Entry::Segment: return SegmentTouches(e.a, e.b, e.c, e.d, area);
    case Entry::Other: break;
  }
  const RectInt r(static_cast<std::int32_t>(area.left), static_cast<std::int32_t>(area.top),
                  static_cast<std::int32_t>(area.right - area.left),
                  static_cast<std::int32_t>(area.bottom - area.top));
  return slotLeaf_[e.slot]->insector->Intersect(r);
}

qtree_detail::Entry QTree::EntryOf(const Leaf& leaf) {
  if (const auto* r = dynamic_cast<const RectInt*>(leaf.insector.get()))
    return {leaf.id, r->left, r->top, r->width, r->height, leaf.slot, Entry::Rect};
  if (const auto* g = dynamic_cast<const SegmentInt*>(leaf.insector.get()))
    return {leaf.id, g->fromX, g->fromY, g->toX, g->toY, leaf.slot, Entry::Segment};
  return {leaf.id, 0, 0, 0, 0, leaf.slot, Entry::Other};
}

template <class Visit>
bool QTree::ForEachLeaf(const Entry& e, const Visit& visit) {
  const Place root{0, 0, 0, 0};
  if (e.kind == Entry::Rect) {
    const Box r{e.a, e.b, std::int64_t{e.a} + e.c, std::int64_t{e.b} + e.d};
    const Box whole = CellBox(root);
    if (!Overlaps(r.left, r.top, r.right, r.bottom, whole)) return false;
    if (grid_) {
      // The leaf cells a rectangle overlaps are one range of columns by one range of rows.
      std::uint32_t x0, x1, y0, y1;
      MeetingRange(r, x0, x1, y0, y1);
      for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) visit(SpreadBits(x) | (SpreadBits(y) << 1));
      return true;
    }
    Walk(
        root, [&](const Box& c) { return Overlaps(r.left, r.top, r.right, r.bottom, c); }, visit);
    return true;
  }
  bool touched = false;
  auto touches = [&](const Box& c) {
    const bool t = e.kind == Entry::Segment ? SegmentTouches(e.a, e.b, e.c, e.d, c) : Touches(e, c);
    touched = touched || t;
    return t;
  };
  Walk(root, touches, visit);
  return touched;
}

bool QTree::Insert(const Entry& entry) {
  return ForEachLeaf(entry, [&](std::uint32_t key) {
    Bucket& bucket = BucketOf(key);
    const std::uint32_t at = key % Bucket::kCells;
    bucket.entries.insert(bucket.entries.begin() + bucket.runs[at + 1], entry);
    for (std::uint32_t k = at + 1; k <= Bucket::kCells; ++k) ++bucket.runs[k];
  });
}

void QTree::Erase(const Entry& entry) {
  ForEachLeaf(entry, [&](std::uint32_t key) {
    // Order is kept: queries report ids in insertion order within a cell.
    Bucket& bucket = BucketOf(key);
    const std::uint32_t at = key % Bucket::kCells;
    auto first = bucket.entries.begin() + bucket.runs[at], end = bucket.entries.begin() + bucket.runs[at + 1];
    auto found = std::find_if(first, end, [&](const Entry& e) { return e.slot == entry.slot; });
    if (found == end) return;
    bucket.entries.erase(found);
    for (std::uint32_t k = at + 1; k <= Bucket::kCells; ++k) --bucket.runs[k];
  });
}

void QTree::AddRect(std::int64_t id, std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height) {
  Add(id, std::make_shared<RectInt>(left, top, width, height));
}

void QTree::AddSegment(std::int64_t id, std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                       std::int32_t toY) {
  Add(id, std::make_shared<SegmentInt>(fromX, fromY, toX, toY));
}

void QTree::Add(std::int64_t id, std::shared_ptr<const Intersector> shape) {
  if (!shape) throw std::invalid_argument("a quadtree item needs a shape");
  auto stored = leafMap_.find(id);
  if (stored != leafMap_.end()) {
    if (stored->second.insector->IsSame(shape.get())) return;
    Remove(id);
  }
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slotLeaf_.size());
    slotLeaf_.push_back(nullptr);
    slotEntry_.emplace_back();
    stamps_.push_back(0);
  }
  // Map nodes never move, so the slot can point at the leaf inside its node.
  auto made = leafMap_.emplace(id, Leaf{id, std::move(shape), slot}).first;
  slotLeaf_[slot] = &made->second;
  slotEntry_[slot] = EntryOf(made->second);
  if (!Insert(slotEntry_[slot])) {
    slotLeaf_[slot] = nullptr;
    freeSlots_.push_back(slot);
    leafMap_.erase(made);
  }
}

void QTree::Remove(std::int64_t id) {
  auto stored = leafMap_.find(id);
  if (stored == leafMap_.end()) return;
  Erase(slotEntry_[stored->second.slot]);
  slotLeaf_[stored->second.slot] = nullptr;
  freeSlots_.push_back(stored->second.slot);
  leafMap_.erase(stored);
}

// One query in progress. Ids are written branch-free into `out`, kept at least as long as what
// has been found so far plus the items at hand, and cut to the count at the end.
struct QTree::Query {
  Box area;
  std::uint32_t stamp;
  std::vector<std::int64_t>& out;
  std::size_t found = 0;
  // On the grid of an even tree: the columns and rows of the leaf cells that meet the area, and of
  // those wholly inside it, as ranges [from, to).
  std::uint32_t meetX0 = 0, meetX1 = 0, meetY0 = 0, meetY1 = 0;
  std::uint32_t inX0 = 0, inX1 = 0, inY0 = 0, inY1 = 0;
};

void QTree::Collect(Query& q, const Place& p) {
  const Box b = CellBox(p);
  if (!Overlaps(b.left, b.top, b.right, b.bottom, q.area)) return;
  const bool inside = solid_ && q.area.left <= b.left && b.right <= q.area.right && q.area.top <= b.top &&
                      b.bottom <= q.area.bottom;
  const auto levels = static_cast<std::uint32_t>(depth_ - p.depth);
  // A subtree's leaf cells have one range of keys, and so one stretch of the buckets.
  if (inside) {
    Gather(q, p.key, p.key + (1u << (2 * levels)), false);
    return;
  }
  if (IsLeaf(p)) {
    Gather(q, p.key, p.key + 1, true);
    return;
  }
  // In the last levels, testing the leaf cells in key order is cheaper than going down.
  if (levels <= 2) {
    Scan(q, p.key, p.key + (1u << (2 * levels)));
    return;
  }
  for (std::uint32_t which = 0; which < 4; ++which) Collect(q, Child(p, which));
}

namespace {
// The bits 0, 2, 4, ... of a Z-order key: its column (of key >> 1: its row).
std::uint32_t EvenBits(std::uint32_t v) {
  v &= 0x55555555u;
  v = (v | (v >> 1)) & 0x33333333u;
  v = (v | (v >> 2)) & 0x0f0f0f0fu;
  v = (v | (v >> 4)) & 0x00ff00ffu;
  return (v | (v >> 8)) & 0x0000ffffu;
}
}  // namespace

void QTree::Scan(Query& q, std::uint32_t first, std::uint32_t end) {
  const std::size_t level = std::size_t{1} << depth_;
  for (std::uint32_t key = first; key < end;) {
    const std::uint32_t column = EvenBits(key), row = EvenBits(key >> 1);
    Box b;
    const std::uint32_t at = key;
    if (even_) {
      // The next key is known without looking up the cell's depth, so cells overlap in time.
      b = {columnLeft_[level + column], rowTop_[level + row], columnRight_[level + column],
           rowBottom_[level + row]};
      ++key;
    } else {
      const std::int32_t depth = leafDepth_[column];
      const auto shift = static_cast<std::uint32_t>(depth_ - depth);
      const std::size_t c = (std::size_t{1} << depth) + (column >> shift);
      const std::size_t r = (std::size_t{1} << depth) + (row >> shift);
      b = {columnLeft_[c], rowTop_[r], columnRight_[c], rowBottom_[r]};
      key += 1u << (2 * shift);
    }
    if (!Overlaps(b.left, b.top, b.right, b.bottom, q.area)) continue;
    const bool inside = solid_ && q.area.left <= b.left && b.right <= q.area.right && q.area.top <= b.top &&
                        b.bottom <= q.area.bottom;
    Gather(q, at, key, !inside);
  }
}

namespace {
// Column and row within a block of 4 x 4 cells of the i-th cell in Z-order.
constexpr std::uint8_t kZx[16] = {0, 1, 0, 1, 2, 3, 2, 3, 0, 1, 0, 1, 2, 3, 2, 3};
constexpr std::uint8_t kZy[16] = {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3};

// For each set of the block's 4 columns (rows), as bits: the block's cells in them, as bits in
// Z-order.
constexpr std::array<std::uint16_t, 16> CellsOf(const std::uint8_t (&place)[16]) {
  std::array<std::uint16_t, 16> cells{};
  for (std::uint32_t set = 0; set < 16; ++set)
    for (std::uint32_t i = 0; i < 16; ++i)
      if ((set >> place[i]) & 1) cells[set] = static_cast<std::uint16_t>(cells[set] | (1u << i));
  return cells;
}
constexpr std::array<std::uint16_t, 16> kCellsInColumns = CellsOf(kZx), kCellsInRows = CellsOf(kZy);

// The places of [from, to) among the `side` places from `first` on, as bits.
std::uint32_t PlacesIn(std::uint32_t from, std::uint32_t to, std::uint32_t first, std::uint32_t side) {
  const std::uint32_t lo = std::clamp(from, first, first + side) - first;
  const std::uint32_t hi = std::clamp(to, first, first + side) - first;
  return ((1u << hi) - 1) & ~((1u << lo) - 1);
}

}  // namespace

void QTree::MeetingRange(const Box& a, std::uint32_t& x0, std::uint32_t& x1, std::uint32_t& y0,
                         std::uint32_t& y1) const {
  const std::size_t level = std::size_t{1} << depth_;
  const std::uint32_t n = 1u << depth_;
  x0 = FirstPassing(n, [&](std::uint32_t c) { return columnRight_[level + c] > a.left; });
  x1 = FirstPassing(n, [&](std::uint32_t c) { return columnLeft_[level + c] >= a.right; });
  y0 = FirstPassing(n, [&](std::uint32_t r) { return rowBottom_[level + r] > a.top; });
  y1 = FirstPassing(n, [&](std::uint32_t r) { return rowTop_[level + r] >= a.bottom; });
}

void QTree::CollectGrid(Query& q, std::uint32_t levels, std::uint32_t x, std::uint32_t y, std::uint32_t key) {
  const std::uint32_t x0 = x << levels, x1 = (x + 1) << levels, y0 = y << levels, y1 = (y + 1) << levels;
  if (x1 <= q.meetX0 || q.meetX1 <= x0 || y1 <= q.meetY0 || q.meetY1 <= y0) return;
  if (q.inX0 <= x0 && x1 <= q.inX1 && q.inY0 <= y0 && y1 <= q.inY1) {
    Gather(q, key, key + (1u << (2 * levels)), false);
    return;
  }
  if (levels <= 2) {
    // A block of at most 4 x 4 cells: those meeting the area and those inside it, as bits in Z-order.
    const std::uint32_t side = 1u << levels;
    std::uint32_t meet = kCellsInColumns[PlacesIn(q.meetX0, q.meetX1, x0, side)] &
                         kCellsInRows[PlacesIn(q.meetY0, q.meetY1, y0, side)];
    const std::uint32_t in = kCellsInColumns[PlacesIn(q.inX0, q.inX1, x0, side)] &
                             kCellsInRows[PlacesIn(q.inY0, q.inY1, y0, side)] & meet;
    // Each run of cells that are all inside the area, or all on its border, is one stretch of the
    // bucket.
    const std::uint32_t border = meet & ~in;
    while (meet != 0) {
      const auto i = static_cast<std::uint32_t>(std::countr_zero(meet));
      const bool inside = (in >> i) & 1;
      const std::uint32_t j = i + static_cast<std::uint32_t>(std::countr_one((inside ? in : border) >> i));
      Gather(q, key + i, key + j, !inside);
      meet &= ~((1u << j) - 1);
    }
    return;
  }
  const std::uint32_t shift = 2 * (levels - 1);
  for (std::uint32_t which = 0; which < 4; ++which)
    CollectGrid(q, levels - 1, x * 2 + (which & 1), y * 2 + (which >> 1), key + (which << shift));
}

void QTree::Gather(Query& q, std::uint32_t first, std::uint32_t end, bool test) {
  for (std::uint32_t b = first / Bucket::kCells; b * Bucket::kCells < end; ++b) {
    const Bucket& bucket = buckets_[b];
    const std::uint32_t base = b * Bucket::kCells;
    const std::uint32_t from = std::max(first, base) - base, to = std::min(end, base + Bucket::kCells) - base;
    const Entry* e = bucket.entries.data();
    Take(q, e + bucket.runs[from], e + bucket.runs[to], test);
  }
}

void QTree::Take(Query& q, const Entry* e, const Entry* end, bool test) {
  std::vector<std::int64_t>& out = q.out;
  if (out.size() < q.found + static_cast<std::size_t>(end - e))
    out.resize(std::max(out.size() * 2, q.found + static_cast<std::size_t>(end - e) + 16));
  std::int64_t* ids = out.data();
  std::uint32_t* stamps = stamps_.data();
  const Box& area = q.area;
  std::size_t found = q.found;
  if (!test) {
    for (; e != end; ++e) {
      // A rectangle or segment touching a cell inside the area touches the area; a shape of
      // another class is asked.
      if (e->kind == Entry::Other && !Touches(*e, area)) continue;
      const bool fresh = stamps[e->slot] != q.stamp;  // not found earlier in this query
      stamps[e->slot] = q.stamp;
      ids[found] = e->id;
      found += fresh;
    }
  } else {
    for (; e != end; ++e) {
      if (!Touches(*e, area)) continue;
      std::uint32_t& stamp = stamps[e->slot];
      if (stamp == q.stamp) continue;  // found earlier in this query
      stamp = q.stamp;
      ids[found++] = e->id;
    }
  }
  q.found = found;
}

void QTree::GetInterects(const RectInt& rect, std::vector<std::int64_t>& out) {
  out.clear();
  if (++queries_ == 0) {  // the stamps wrapped: start them again
    std::fill(stamps_.begin(), stamps_.end(), 0);
    queries_ = 1;
  }
  Query q{BoxOf(rect), queries_, out};
  out.resize(out.capacity());
  if (grid_) {
    // The edges of the leaf cells grow along the grid, so the cells meeting the area (and those
    // inside it) are one range of columns by one range of rows, found by halving.
    const Box& a = q.area;
    const std::size_t level = std::size_t{1} << depth_;
    const std::uint32_t n = 1u << depth_;
    MeetingRange(a, q.meetX0, q.meetX1, q.meetY0, q.meetY1);
    if (q.meetX0 >= q.meetX1 || q.meetY0 >= q.meetY1) {
      out.resize(0);
      return;
    }
    if (solid_) {
      q.inX0 = FirstPassing(n, [&](std::uint32_t c) { return columnLeft_[level + c] >= a.left; });
      q.inX1 = FirstPassing(n, [&](std::uint32_t c) { return columnRight_[level + c] > a.right; });
      q.inY0 = FirstPassing(n, [&](std::uint32_t r) { return rowTop_[level + r] >= a.top; });
      q.inY1 = FirstPassing(n, [&](std::uint32_t r) { return rowBottom_[level + r] > a.bottom; });
    }
    CollectGrid(q, static_cast<std::uint32_t>(depth_), 0, 0, 0);
  } else {
    Collect(q, {0, 0, 0, 0});
  }
  out.resize(q.found);
}

std::vector<std::int64_t> QTree::GetInterects(std::int32_t left, std::int32_t top, std::int32_t width,
                                              std::int32_t height) {
  GetInterects(RectInt(left, top, width, height), set_);
  return set_;
}

std::vector<std::int64_t> QTree::RemoveInArea(std::int32_t left, std::int32_t top, std::int32_t width,
                                              std::int32_t height) {
  std::vector<std::int64_t> ids = GetInterects(left, top, width, height);
  for (std::int64_t id : ids) Remove(id);
  return ids;
}

void QTree::Clear() {
  for (Bucket& bucket : buckets_) {
    bucket.entries.clear();
    std::fill(std::begin(bucket.runs), std::end(bucket.runs), 0u);
  }
  leafMap_.clear();
  slotLeaf_.clear();
  slotEntry_.clear();
  stamps_.clear();
  freeSlots_.clear();
}
