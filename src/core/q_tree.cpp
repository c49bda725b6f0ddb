#include "core/q_tree.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using qtree_detail::Box;
using qtree_detail::Entry;
using qtree_detail::EntryList;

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
    : QTreeNode(left, top, (CheckedCellCount(width, dimentions), width), height, dimentions) {
  std::vector<QTreeNode*> leafCells;
  Flatten(*this, leafCells);
  lists_.resize(leafCells.size());
  for (std::size_t i = 0; i < leafCells.size(); ++i) {
    const RectInt& r = leafCells[i]->rect_;
    lists_[i].left = r.left;
    lists_[i].top = r.top;
    lists_[i].width = r.width;
    lists_[i].height = r.height;
    leafCells[i]->leafs_ = &lists_[i];
  }
}

void QTree::Flatten(QTreeNode& node, std::vector<QTreeNode*>& leafCells) {
  const std::size_t at = cells_.size();
  const RectInt& r = node.rect_;
  const auto firstList = static_cast<std::int32_t>(leafCells.size());
  cells_.push_back({r.left, r.top, r.width, r.height, 0, firstList, firstList, node.nodes_ == nullptr});
  if (node.nodes_) {
    for (auto& child : *node.nodes_) Flatten(*child, leafCells);
  } else {
    leafCells.push_back(&node);
  }
  cells_[at].end = static_cast<std::int32_t>(cells_.size());
  cells_[at].endList = static_cast<std::int32_t>(leafCells.size());
}

template <class CellTest, class Visit>
void QTree::Walk(const CellTest& touches, const Visit& visit) const {
  const auto count = static_cast<std::int32_t>(cells_.size());
  for (std::int32_t i = 0; i < count;) {
    const Cell& cell = cells_[static_cast<std::size_t>(i)];
    if (!touches(cell)) {
      i = cell.end;
    } else if (cell.leaf) {
      visit(cell);
      i = cell.end;
    } else {
      ++i;  // the first child follows its parent
    }
  }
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

bool QTree::Insert(const Leaf& leaf) {
  const Entry entry = EntryOf(leaf);
  bool touched = false;
  Walk(
      [&](const Cell& c) {
        const bool t = Touches(entry, c.box());
        touched = touched || t;
        return t;
      },
      [&](const Cell& c) { Push(lists_[static_cast<std::size_t>(c.firstList)], entry); });
  return touched;
}

void QTree::Erase(const Leaf& leaf) {
  const Entry entry = EntryOf(leaf);
  Walk([&](const Cell& c) { return Touches(entry, c.box()); },
       [&](const Cell& c) { EraseSlot(lists_[static_cast<std::size_t>(c.firstList)], leaf.slot); });
}

void QTree::Push(EntryList& list, const Entry& e) {
  if (list.count < EntryList::kInline) {
    list.first[list.count++] = e;
    return;
  }
  if (list.more == EntryList::kNone) {
    list.more = static_cast<std::uint32_t>(overflow_.size());
    overflow_.emplace_back();
  }
  overflow_[list.more].push_back(e);
  ++list.count;
}

void QTree::EraseSlot(EntryList& list, std::uint32_t slot) {
  // Order is kept: queries report ids in insertion order within a cell.
  std::vector<Entry>* more = list.more == EntryList::kNone ? nullptr : &overflow_[list.more];
  auto at = [&](std::uint32_t i) -> Entry& {
    return i < EntryList::kInline ? list.first[i] : (*more)[i - EntryList::kInline];
  };
  std::uint32_t i = 0;
  while (i < list.count && at(i).slot != slot) ++i;
  if (i == list.count) return;
  for (; i + 1 < list.count; ++i) at(i) = at(i + 1);
  if (list.count > EntryList::kInline) more->pop_back();
  --list.count;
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
    stamps_.push_back(0);
  }
  // Map nodes never move, so the slot can point at the leaf inside its node.
  auto made = leafMap_.emplace(id, Leaf{id, std::move(shape), slot}).first;
  slotLeaf_[slot] = &made->second;
  if (!Insert(made->second)) {
    slotLeaf_[slot] = nullptr;
    freeSlots_.push_back(slot);
    leafMap_.erase(made);
  }
}

void QTree::Remove(std::int64_t id) {
  auto stored = leafMap_.find(id);
  if (stored == leafMap_.end()) return;
  Erase(stored->second);
  slotLeaf_[stored->second.slot] = nullptr;
  freeSlots_.push_back(stored->second.slot);
  leafMap_.erase(stored);
}

void QTree::GetInterects(const RectInt& rect, std::vector<std::int64_t>& out) {
  out.clear();
  if (++queries_ == 0) {  // the stamps wrapped: start them again
    std::fill(stamps_.begin(), stamps_.end(), 0);
    queries_ = 1;
  }
  const std::uint32_t query = queries_;
  const Box area = BoxOf(rect);
  const Box root = cells_.front().box();
  // The corner rule needs the corner to lie inside the area: an empty area (no width or height,
  // which still meets the cells it lies strictly inside) is deduplicated by stamps alone.
  const bool cornerRule = rect.width > 0 && rect.height > 0;
  // Ids are written branch-free into `out`, kept at least as long as what has been found so far
  // plus the list at hand, and cut to the count at the end.
  std::size_t found = 0;
  out.resize(out.capacity());
  const std::int64_t cornerLeft = std::max(area.left, root.left), cornerTop = std::max(area.top, root.top);
  auto report = [&](const Entry* e, const Entry* end, const Box& cell, bool inside) {
    if (out.size() < found + static_cast<std::size_t>(end - e))
      out.resize(std::max(out.size() * 2, found + static_cast<std::size_t>(end - e) + 16));
    std::int64_t* ids = out.data();
    for (; e != end; ++e) {
      if (e->kind == Entry::Rect && cornerRule) {
        const std::int64_t left = e->a, top = e->b, right = left + e->c, bottom = top + e->d;
        // Reported by the cell holding the top-left corner of item, area and tree overlapping.
        const std::int64_t x = std::max(left, cornerLeft), y = std::max(top, cornerTop);
        bool keep = (x >= cell.left) & (x < cell.right) & (y >= cell.top) & (y < cell.bottom);
        if (!inside)
          keep &= (left < area.right) & (area.left < right) & (top < area.bottom) & (area.top < bottom);
        ids[found] = e->id;
        found += keep;
        continue;
      }
      if (!inside && !Touches(*e, area)) continue;
      std::uint32_t& stamp = stamps_[e->slot];
      if (stamp == query) continue;  // found earlier in this query
      stamp = query;
      ids[found++] = e->id;
    }
  };
  auto reportList = [&](const EntryList& list, bool inside) {
    if (list.count == 0) return;
    const Box cell{list.left, list.top, std::int64_t{list.left} + list.width,
                   std::int64_t{list.top} + list.height};
    report(list.first, list.first + std::min(list.count, EntryList::kInline), cell, inside);
    if (list.count > EntryList::kInline) {
      const std::vector<Entry>& more = overflow_[list.more];
      report(more.data(), more.data() + more.size(), cell, inside);
    }
  };
  // The walk of Walk(), with one shortcut: the leaf cells below a cell wholly inside the area are
  // all inside too, and their lists lie side by side in the order the walk would visit them.
  const auto count = static_cast<std::int32_t>(cells_.size());
  for (std::int32_t i = 0; i < count;) {
    const Cell& c = cells_[static_cast<std::size_t>(i)];
    const Box b = c.box();
    if (!Overlaps(b.left, b.top, b.right, b.bottom, area)) {
      i = c.end;
      continue;
    }
    const bool inside =
        area.left <= b.left && b.right <= area.right && area.top <= b.top && b.bottom <= area.bottom;
    if (inside) {
      for (std::int32_t l = c.firstList; l < c.endList; ++l)
        reportList(lists_[static_cast<std::size_t>(l)], true);
      i = c.end;
    } else if (c.leaf) {
      reportList(lists_[static_cast<std::size_t>(c.firstList)], false);
      i = c.end;
    } else {
      ++i;
    }
  }
  out.resize(found);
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
  for (auto& list : lists_) list.count = 0;
  for (auto& more : overflow_) more.clear();
  leafMap_.clear();
  slotLeaf_.clear();
  stamps_.clear();
  freeSlots_.clear();
}
