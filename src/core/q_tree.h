#pragma once
// QTree: a spatial index over an integer plane for the scripts' map items (rectangles and line
// segments under 64-bit ids).
//
//   QTree tree(0, 0, 1200, 1200, 10);          // every cell exists from here on
//   tree.AddRect(7, 10, 10, 5, 5);             // stored in each leaf cell it touches
//   tree.AddSegment(8, 0, 0, 100, 40);
//   std::vector<std::int64_t> ids = tree.GetInterects(0, 0, 50, 50);   // each id once
//
// The cell grid depends only on the area and the leaf size, never on the items: a cell wider
// than the leaf size has four children (its width and height halved, the odd unit going to the
// right and bottom halves). Rectangles touch by half-open overlap (sharing an edge is not
// touching); a segment touches the closed rectangle (reaching an edge is touching). Adding an id
// again with the same shape changes nothing, with another shape moves it, and with a shape
// outside the area removes it. A leaf size below 1, or an area that would need more cells than
// kMaxCells, is refused with std::invalid_argument when the tree is made.
//
// Layout: the cells are objects (QTreeNode, for whoever walks the shape of the tree), and the
// tree also keeps them as one flat array in depth-first order, each cell knowing where its
// subtree ends, so that a query walks memory in order without a stack or a call per cell. A leaf
// cell's list holds each item's numbers inline (no pointer to follow, no virtual call for the two
// built-in shapes). A query reports a rectangle once, in the first cell (depth-first) that finds
// it: the cell holding the top-left corner of its overlap with the query area (cells further on
// in the walk lie to the right or below; an empty query area falls back to stamps). Other shapes are reported
// once by stamping the item's slot in a small dense array. Queries allocate nothing but the array they
// return.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct RectInt;

// The shape of an item.
class Intersector {
 public:
  virtual ~Intersector() = default;
  // Does the shape touch that rectangle?
  virtual bool Intersect(const RectInt& other) const = 0;
  // The same kind of shape with the same numbers.
  virtual bool IsSame(const Intersector* other) const = 0;
};

struct RectInt final : Intersector {
  std::int32_t left = 0, top = 0, width = 0, height = 0;

  RectInt() = default;
  RectInt(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h)
      : left(l), top(t), width(w), height(h) {}
  // Wide, so that an area near the end of the 32-bit range cannot overflow.
  std::int64_t Right() const { return std::int64_t{left} + width; }
  std::int64_t Bottom() const { return std::int64_t{top} + height; }
  float X() const { return static_cast<float>(width) * 0.5f + static_cast<float>(left); }
  float Y() const { return static_cast<float>(height) * 0.5f + static_cast<float>(top); }

  bool Intersect(const RectInt& other) const override {
    return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
  }
  bool IsSame(const Intersector* other) const override;
};

struct SegmentInt final : Intersector {
  std::int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;

  SegmentInt() = default;
  SegmentInt(std::int32_t fx, std::int32_t fy, std::int32_t tx, std::int32_t ty)
      : fromX(fx), fromY(fy), toX(tx), toY(ty) {}

  // Liang-Barsky against the closed rectangle.
  bool Intersect(const RectInt& other) const override;
  bool IsSame(const Intersector* other) const override;
  // One clip step of the segment's parameter range [t0, t1]; false when the segment misses.
  static bool ClipTest(float p, float q, float& t0, float& t1);
};

// A plain integer point; the quadtree itself does not use it.
struct PointInt {
  std::int32_t x = 0, y = 0;
  bool operator==(const PointInt&) const = default;
  std::int32_t Hash() const {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) + static_cast<std::uint32_t>(y));
  }
};

// One stored item. `slot` is its place in the tree's dense per-item arrays (reused once the item
// is removed).
struct Leaf {
  std::int64_t id = 0;
  std::shared_ptr<const Intersector> insector;
  std::uint32_t slot = 0;
};

namespace qtree_detail {
// An item as a leaf cell keeps it: the shape's numbers inline (a, b, c, d are left, top, width,
// height for a rectangle; fromX, fromY, toX, toY for a segment), or kind Other for a shape of
// another class, tested through the item's Intersector.
struct Entry {
  enum Kind : std::uint32_t { Rect, Segment, Other };
  std::int64_t id;
  std::int32_t a, b, c, d;
  std::uint32_t slot;
  Kind kind;
};
// A leaf cell's items in insertion order: the first kInline in the cell itself, the rest in an
// overflow list of the tree. Most cells hold one or two items, so a query mostly reads the cells
// in order and follows no pointer.
struct EntryList {
  static constexpr std::uint32_t kInline = 2;
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  std::int32_t left = 0, top = 0, width = 0, height = 0;  // the cell's rectangle
  std::uint32_t count = 0;
  std::uint32_t more = kNone;  // index of the overflow list, once the cell needed one
  Entry first[kInline];
  std::size_t size() const { return count; }
};
// A rectangle's edges, wide.
struct Box {
  std::int64_t left, top, right, bottom;
};
}  // namespace qtree_detail

// One cell: four children, or (a leaf cell) the items that touch it in insertion order.
class QTreeNode {
 public:
  QTreeNode(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
            std::int32_t dimentions);
  QTreeNode(const QTreeNode&) = delete;
  QTreeNode& operator=(const QTreeNode&) = delete;
  virtual ~QTreeNode() = default;

  const RectInt& rect() const { return rect_; }
  std::int32_t Left() const { return rect_.left; }
  std::int32_t Top() const { return rect_.top; }
  std::int32_t Width() const { return rect_.width; }
  std::int32_t Height() const { return rect_.height; }
  std::int64_t Right() const { return rect_.Right(); }
  std::int64_t Bottom() const { return rect_.Bottom(); }
  bool IsLeafCell() const { return nodes_ == nullptr; }
  // The children in the order top-left, top-right, bottom-left, bottom-right; null for a leaf cell.
  const std::array<std::unique_ptr<QTreeNode>, 4>* nodes() const { return nodes_.get(); }
  // The number of items stored in this cell (always 0 for a cell with children).
  std::size_t LeafCount() const { return leafs_ ? leafs_->size() : 0; }

 private:
  friend class QTree;
  RectInt rect_;
  std::unique_ptr<std::array<std::unique_ptr<QTreeNode>, 4>> nodes_;
  const qtree_detail::EntryList* leafs_ = nullptr;  // a leaf cell's list, held by the tree
};

class QTree : public QTreeNode {
 public:
  // The most cells one tree may have (about 4 million: a grid of 1024 x 1024 leaf cells fits).
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;

  QTree(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
        std::int32_t dimentions);

  void AddRect(std::int64_t id, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  void AddSegment(std::int64_t id, std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                  std::int32_t toY);
  void Add(std::int64_t id, std::shared_ptr<const Intersector> shape);
  void Remove(std::int64_t id);
  std::vector<std::int64_t> GetInterects(std::int32_t left, std::int32_t top, std::int32_t width,
                                         std::int32_t height);
  std::vector<std::int64_t> RemoveInArea(std::int32_t left, std::int32_t top, std::int32_t width,
                                         std::int32_t height);
  // The same into `out` (emptied first): no allocation once `out` has room.
  void GetInterects(const RectInt& area, std::vector<std::int64_t>& out);
  void Clear();

  std::size_t Size() const { return leafMap_.size(); }
  bool Contains(std::int64_t id) const { return leafMap_.count(id) != 0; }
  // The number of cells a tree over that width would have; throws for a leaf size below 1 or
  // more than kMaxCells.
  static std::int64_t CheckedCellCount(std::int32_t width, std::int32_t dimentions);

 private:
  // One cell of the flat array: `end` is the index just past its subtree (the next cell to look
  // at when this one is skipped). The leaf cells of a subtree have consecutive lists, from
  // `firstList` to just before `endList`, so a cell wholly inside a query area hands over its
  // lists without testing its subtree; a leaf cell's own list is `firstList`.
  struct Cell {
    std::int32_t left, top, width, height;
    std::int32_t end;
    std::int32_t firstList, endList;
    bool leaf;
    qtree_detail::Box box() const {
      return {left, top, std::int64_t{left} + width, std::int64_t{top} + height};
    }
  };
  void Flatten(QTreeNode& node, std::vector<QTreeNode*>& leafCells);
  // Visits each leaf cell the test accepts, in depth-first order of the cells (children 1 to 4),
  // skipping the subtree of every cell it refuses.
  template <class CellTest, class Visit>
  void Walk(const CellTest& touches, const Visit& visit) const;
  static qtree_detail::Entry EntryOf(const Leaf& leaf);
  bool Touches(const qtree_detail::Entry& e, const qtree_detail::Box& area) const;
  bool Insert(const Leaf& leaf);
  void Erase(const Leaf& leaf);
  void Push(qtree_detail::EntryList& list, const qtree_detail::Entry& e);
  void EraseSlot(qtree_detail::EntryList& list, std::uint32_t slot);

  std::vector<Cell> cells_;
  std::vector<qtree_detail::EntryList> lists_;              // sized once: leaf cells point into it
  std::vector<std::vector<qtree_detail::Entry>> overflow_;  // kept by their cells once made
  std::unordered_map<std::int64_t, Leaf> leafMap_;
  std::vector<const Leaf*> slotLeaf_;  // by slot
  std::vector<std::uint32_t> stamps_;  // by slot: the last query that reported the item
  std::vector<std::uint32_t> freeSlots_;
  std::uint32_t queries_ = 0;      // numbers the queries for the stamps
  std::vector<std::int64_t> set_;  // the result buffer the returning query fills
};
