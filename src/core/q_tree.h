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

// One stored item. `query` is the number of the last query that reported it: a query reports
// each id once by stamping its leaf, which costs a store where a set of ids would cost a hash
// lookup for every copy of an item met in the cells.
struct Leaf {
  std::int64_t id = 0;
  std::shared_ptr<const Intersector> insector;
  mutable std::uint64_t query = 0;
};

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
  std::size_t LeafCount() const { return leafs_ ? leafs_->size() : 0; }

 protected:
  // Appends to every leaf cell the shape touches; true when this cell was touched.
  bool Insert(const Leaf* leaf);
  void Erase(const Leaf* leaf);
  void Collect(const RectInt& area, std::uint64_t query, std::vector<std::int64_t>& out) const;
  void ClearLeafs();

 private:
  RectInt rect_;
  std::unique_ptr<std::array<std::unique_ptr<QTreeNode>, 4>> nodes_;
  std::unique_ptr<std::vector<const Leaf*>> leafs_;  // made on first use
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
  void Clear();

  std::size_t Size() const { return leafMap_.size(); }
  bool Contains(std::int64_t id) const { return leafMap_.count(id) != 0; }
  // The number of cells a tree over that width would have; throws for a leaf size below 1 or
  // more than kMaxCells.
  static std::int64_t CheckedCellCount(std::int32_t width, std::int32_t dimentions);

 private:
  std::unordered_map<std::int64_t, Leaf> leafMap_;
  std::uint64_t queries_ = 0;  // numbers the queries for the leaves' stamps
};
