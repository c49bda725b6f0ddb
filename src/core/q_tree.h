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
// Layout: the cells are objects (QTreeNode, for whoever walks the shape of the tree), but queries
// and changes never read them: a cell's edges depend only on its depth and its column (or row),
// so the tree keeps them in small tables per depth, and a walk finds each cell's rectangle and
// whether it is a leaf cell there without touching the cells. The items of the leaf cells lie in
// buckets, one per 4 x 4 block of the finest grid, in the order the walk visits the leaf cells
// (a leaf cell's key is the Z-order number of its top-left corner in that grid), each cell's items
// in insertion order, so the leaf cells of any subtree hold one stretch of the buckets. Each item
// keeps its shape's numbers inline (no pointer to follow, no virtual call for the two built-in
// shapes). A query goes down only where the area's border runs: a subtree wholly inside the area
// hands over its stretch without a test per cell or item (whatever touches a cell inside the area
// touches the area), and when every leaf cell lies on the deepest level the border cells are found
// on the grid by halving the rows and columns, without the walk. An item is reported once, in the
// first cell that finds it, by stamping its slot in a small dense array with the query's number.
// Queries allocate nothing but the array they return.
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
// The items of the leaf cells in one 4 x 4 block of the finest grid, cell after cell in the order
// of the walk: the items of the cell at place k of the block are entries[runs[k]] up to
// entries[runs[k + 1]].
struct Bucket {
  static constexpr std::uint32_t kCells = 16;
  std::vector<Entry> entries;
  std::uint32_t runs[kCells + 1] = {};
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
  std::size_t LeafCount() const { return run_ ? run_[1] - run_[0] : 0; }

 private:
  friend class QTree;
  RectInt rect_;
  std::unique_ptr<std::array<std::unique_ptr<QTreeNode>, 4>> nodes_;
  const std::uint32_t* run_ = nullptr;  // a leaf cell's place in its bucket's runs, held by the tree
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
  // Refuses an area whose right or bottom edge lies past the 32-bit range: its cells' edges would wrap.
  static void CheckedEdges(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

 private:
  // A cell as the walks see it: depth, column and row at that depth, and the Z-order number of its
  // top-left corner in the finest grid (where its items lie, for a leaf cell).
  struct Place {
    std::int32_t depth;
    std::uint32_t column, row, key;
  };
  qtree_detail::Box CellBox(const Place& p) const {
    const std::size_t c = (std::size_t{1} << p.depth) + p.column, r = (std::size_t{1} << p.depth) + p.row;
    return {columnLeft_[c], rowTop_[r], columnRight_[c], rowBottom_[r]};
  }
  bool IsLeaf(const Place& p) const { return columnLeaf_[(std::size_t{1} << p.depth) + p.column] != 0; }
  Place Child(const Place& p, std::uint32_t which) const {
    const auto shift = static_cast<std::uint32_t>(2 * (depth_ - p.depth - 1));
    return {p.depth + 1, p.column * 2 + (which & 1), p.row * 2 + (which >> 1), p.key + (which << shift)};
  }
  void Tabulate(QTreeNode& node, const Place& p);
  // Visits each leaf cell the test accepts, in depth-first order of the cells (children 1 to 4),
  // skipping the subtree of every cell it refuses.
  template <class CellTest, class Visit>
  void Walk(const Place& p, const CellTest& touches, const Visit& visit);
  struct Query;
  // The items of p's subtree that touch the query area, in walk order, into the query's result.
  void Collect(Query& q, const Place& p);
  // The same for the leaf cells whose keys lie in [first, end) (the last levels of a subtree on the
  // area's border), tested one by one in key order instead of going down.
  void Scan(Query& q, std::uint32_t first, std::uint32_t end);
  // The items of the leaf cells of keys [first, end) that touch the area: all of them for cells
  // inside the area, each tested (`test`) for cells on its border.
  void Gather(Query& q, std::uint32_t first, std::uint32_t end, bool test);
  void Take(Query& q, const qtree_detail::Entry* e, const qtree_detail::Entry* end, bool test);
  // Collect for an even grid: the block of 2^levels x 2^levels leaf cells at column x, row y
  // (counted in blocks) whose first key is `key`.
  void CollectGrid(Query& q, std::uint32_t levels, std::uint32_t x, std::uint32_t y, std::uint32_t key);
  static qtree_detail::Entry EntryOf(const Leaf& leaf);
  bool Touches(const qtree_detail::Entry& e, const qtree_detail::Box& area) const;
  // Visits the key of each leaf cell the item touches; false when it touches nothing of the tree.
  template <class Visit>
  bool ForEachLeaf(const qtree_detail::Entry& e, const Visit& visit);
  bool Insert(const qtree_detail::Entry& entry);
  void Erase(const qtree_detail::Entry& entry);
  // On an even grid: the columns [x0, x1) and rows [y0, y1) of the leaf cells that meet the area.
  void MeetingRange(const qtree_detail::Box& a, std::uint32_t& x0, std::uint32_t& x1, std::uint32_t& y0,
                    std::uint32_t& y1) const;
  qtree_detail::Bucket& BucketOf(std::uint32_t key) { return buckets_[key / qtree_detail::Bucket::kCells]; }

  std::int32_t depth_ = 0;  // of the deepest leaf cells
  // By depth d and column (row) i at index 2^d + i: the edges of the cells there, and whether the
  // cells of that column are leaf cells (only the width decides a split).
  std::vector<std::int64_t> columnLeft_, columnRight_, rowTop_, rowBottom_;
  std::vector<std::uint8_t> columnLeaf_;
  std::vector<std::uint8_t> leafDepth_;  // by column of the finest grid: the depth of its leaf cells
  // Every cell has some height. Only then do all leaf cells of a cell inside an area meet the area
  // (a cell of no height on the area's top edge does not).
  bool solid_ = true;
  bool even_ = true;  // every leaf cell lies at the deepest level: a subtree's keys are its leaf cells
  bool grid_ = true;  // even, and no cell of negative height: the leaf cells' edges grow along the grid
  std::vector<qtree_detail::Bucket> buckets_;  // sized once: leaf cells point into it
  std::unordered_map<std::int64_t, Leaf> leafMap_;
  std::vector<const Leaf*> slotLeaf_;           // by slot
  std::vector<qtree_detail::Entry> slotEntry_;  // by slot: the item as the cells keep it
  std::vector<std::uint32_t> stamps_;           // by slot: the last query that reported the item
  std::vector<std::uint32_t> freeSlots_;
  std::uint32_t queries_ = 0;      // numbers the queries for the stamps
  std::vector<std::int64_t> set_;  // the result buffer the returning query fills
};
