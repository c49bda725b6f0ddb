#include "core/q_tree.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
  // Differences are taken wide, then rounded to single precision as the clip works in it.
  auto f = [](std::int64_t v) { return static_cast<float>(v); };
  const float dx = f(std::int64_t{toX} - fromX);
  const float dy = f(std::int64_t{toY} - fromY);
  float t0 = 0, t1 = 1;
  return ClipTest(-dx, f(std::int64_t{fromX} - other.left), t0, t1) &&
         ClipTest(dx, f(other.Right() - fromX), t0, t1) &&
         ClipTest(-dy, f(std::int64_t{fromY} - other.top), t0, t1) &&
         ClipTest(dy, f(other.Bottom() - fromY), t0, t1);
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

bool QTreeNode::Insert(const Leaf* leaf) {
  if (!leaf->insector->Intersect(rect_)) return false;
  if (nodes_) {
    for (auto& child : *nodes_) child->Insert(leaf);
  } else {
    if (!leafs_) leafs_ = std::make_unique<std::vector<const Leaf*>>();
    leafs_->push_back(leaf);
  }
  return true;
}

void QTreeNode::Erase(const Leaf* leaf) {
  if (!leaf->insector->Intersect(rect_)) return;
  if (nodes_) {
    for (auto& child : *nodes_) child->Erase(leaf);
  } else if (leafs_) {
    // Order is kept: queries report ids in insertion order within a cell.
    auto found = std::find(leafs_->begin(), leafs_->end(), leaf);
    if (found != leafs_->end()) leafs_->erase(found);
  }
}

void QTreeNode::Collect(const RectInt& area, std::uint64_t query, std::vector<std::int64_t>& out) const {
  if (!rect_.Intersect(area)) return;
  if (nodes_) {
    for (const auto& child : *nodes_) child->Collect(area, query, out);
    return;
  }
  if (!leafs_) return;
  // An item touching a cell that lies wholly inside the area touches the area too.
  const bool inside = area.left <= rect_.left && rect_.Right() <= area.Right() && area.top <= rect_.top &&
                      rect_.Bottom() <= area.Bottom();
  for (const Leaf* leaf : *leafs_) {
    if (!inside && !leaf->insector->Intersect(area)) continue;
    if (leaf->query == query) continue;  // found earlier in this query
    leaf->query = query;
    out.push_back(leaf->id);
  }
}

void QTreeNode::ClearLeafs() {
  if (leafs_) leafs_->clear();
  if (nodes_)
    for (auto& child : *nodes_) child->ClearLeafs();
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
    : QTreeNode(left, top, (CheckedCellCount(width, dimentions), width), height, dimentions) {}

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
    Erase(&stored->second);
    leafMap_.erase(stored);
  }
  // Map nodes never move, so the cells can point at the leaf inside its node.
  auto slot = leafMap_.emplace(id, Leaf{id, std::move(shape)}).first;
  if (!Insert(&slot->second)) leafMap_.erase(slot);
}

void QTree::Remove(std::int64_t id) {
  auto stored = leafMap_.find(id);
  if (stored == leafMap_.end()) return;
  Erase(&stored->second);
  leafMap_.erase(stored);
}

std::vector<std::int64_t> QTree::GetInterects(std::int32_t left, std::int32_t top, std::int32_t width,
                                              std::int32_t height) {
  std::vector<std::int64_t> ids;
  Collect(RectInt(left, top, width, height), ++queries_, ids);
  return ids;
}

std::vector<std::int64_t> QTree::RemoveInArea(std::int32_t left, std::int32_t top, std::int32_t width,
                                              std::int32_t height) {
  std::vector<std::int64_t> ids = GetInterects(left, top, width, height);
  for (std::int64_t id : ids) Remove(id);
  return ids;
}

void QTree::Clear() {
  ClearLeafs();
  leafMap_.clear();
}
