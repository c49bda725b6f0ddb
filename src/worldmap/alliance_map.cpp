/*
 * Turns a list of rectangles into a grid of neighbour masks, from which a query reads one cell to
 * tell whether, and how softly, a world point lies inside. Build first paints each rectangle as if
 * it stood alone, then joins the cells where rectangles touch. The grid is anchored at the
 * smallest x and z of the list, so hitLeft_, hitTop_ and hitsMap_ change together on a rebuild and
 * only make sense together. Until the first rebuild the masks are 0 and queries answer "outside".
 */
#include "worldmap/alliance_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/logger.h"
#include "core/truncate_to_int.h"
#include "core/utils.h"

namespace {

constexpr std::int32_t kNoOrigin = 1000000;
// Entries a grid may hold (a 16384 x 16384 grid is 1 GiB of masks).
constexpr std::int64_t kMaxEntries = std::int64_t{1} << 28;

}  // namespace

AllianceMap::AllianceMap(std::int32_t rows, std::int32_t columns) {
  const std::int64_t r = std::int64_t{rows} * 4, col = std::int64_t{columns} * 4;
  if (rows < 0 || columns < 0 || r * col > kMaxEntries)
    throw std::invalid_argument("AllianceMap: a grid of " + std::to_string(rows) + " x " +
                                std::to_string(columns));
  rows_ = static_cast<std::int32_t>(r);
  columns_ = static_cast<std::int32_t>(col);
  hitsMap_.assign(static_cast<std::size_t>(r * col), 0);
}

void AllianceMap::Sort(std::vector<std::int32_t>& data) {
  const std::size_t n = data.size() / 4;
  if (n < 2) return;
  // Selection sort over whole records: the four values of a record move together, and values past
  // the last full record stay where they are.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::int32_t jx = data[j * 4], bx = data[best * 4];
      if (jx < bx || (jx == bx && data[j * 4 + 1] < data[best * 4 + 1])) best = j;
    }
    if (best != i)
      for (std::size_t k = 0; k < 4; ++k) TorvikHot::Utils::Swap(data, i * 4 + k, best * 4 + k);
  }
}

bool AllianceMap::Build(std::vector<std::int32_t>& data) {
  // An empty list after a non-empty one still goes through, which wipes the old territory from the
  // grid.
  if (data.empty() && previousData_.empty()) return false;
  Sort(data);
  // Comparing after the sort lets the same rectangles in another order count as unchanged, as long
  // as no two share both x and z.
  if (data == previousData_) return false;
  previousData_ = data;
  std::fill(hitsMap_.begin(), hitsMap_.end(), 0);
  hitLeft_ = hitTop_ = kNoOrigin;
  const std::size_t n = data.size() / 4;
  for (std::size_t r = 0; r < n; ++r) {
    hitLeft_ = std::min(hitLeft_, data[r * 4]);
    hitTop_ = std::min(hitTop_, data[r * 4 + 1]);
  }

  // Each record as it lies in the grid: its first grid cell and its size, clipped to the grid so
  // that no write lands outside it.
  struct Piece {
    std::int64_t left, top, width, height;
  };
  std::vector<Piece> pieces;
  pieces.reserve(n);
  bool clipped = false;
  for (std::size_t r = 0; r < n; ++r) {
    // left and top cannot be negative, because the origin is at most the smallest x and z;
    // clipping therefore only has to cut at the right and bottom.
    Piece p{std::int64_t{data[r * 4]} - hitLeft_, std::int64_t{data[r * 4 + 1]} - hitTop_, data[r * 4 + 2],
            data[r * 4 + 3]};
    if (p.height <= 0) continue;
    const std::int64_t width = std::min(p.width, columns_ - p.left),
                       height = std::min(p.height, rows_ - p.top);
    if (width != p.width || height != p.height) clipped = true;
    // The clipped size replaces the real one before painting, so the edge codes land on the last
    // column and row that are still in the grid.
    p.width = width;
    p.height = height;
    if (p.width <= 0 || p.height <= 0) continue;
    pieces.push_back(p);
  }
  if (clipped) Logger::LogWarning("AllianceMap: territory pieces reaching outside the grid were clipped");

  auto entry = [this](std::int64_t x, std::int64_t z) -> std::int32_t& {
    return hitsMap_[static_cast<std::size_t>(x + z * columns_)];
  };
  for (const Piece& p : pieces) {
    for (std::int64_t l = 0; l < p.height; ++l) {
      for (std::int64_t m = 0; m < p.width; ++m) {
        std::int32_t code = full;
        if (l == 0) code = m == 0 ? c0 : m == p.width - 1 ? c1 : d0;
        else if (l == p.height - 1) code = m == 0 ? c2 : m == p.width - 1 ? c3 : d1;
        else code = m == 0 ? d2 : m == p.width - 1 ? d3 : full;
        // ORed rather than assigned: where rectangles overlap, a cell keeps the neighbours known
        // from either, so an edge cell of one that is an inner cell of another becomes full.
        entry(p.left + m, p.top + l) |= code;
      }
    }
  }
  // The joining pass needs the painting finished, since a mask of 0 is how TryConnect recognises a
  // cell outside the territory. Example: a top edge cell (110) below a bottom edge cell (157)
  // sends 110 & bottomV = 98, which makes the neighbour 255; its top bits, 145, come back and the
  // cell becomes 110 | 145 = 255, so the seam does not fade.
  for (const Piece& p : pieces) {
    for (std::int64_t l = 0; l < p.height; ++l) {
      const bool edgeRow = l == 0 || l == p.height - 1;
      for (std::int64_t m = 0; m < p.width; ++m) {
        if (!edgeRow && m != 0 && m != p.width - 1) continue;
        const std::int64_t x = p.left + m, z = p.top + l;
        std::int32_t v = entry(x, z);
        if (edgeRow) {
          if (l == 0) v |= TryConnect(x, z - 1, v & bottomV) & topV;
          else v |= TryConnect(x, z + 1, v & topV) & bottomV;
        }
        if (m == 0) v |= TryConnect(x - 1, z, v & rightV) & leftV;
        else if (m == p.width - 1) v |= TryConnect(x + 1, z, v & leftV) & rightV;
        entry(x, z) |= v;
      }
    }
  }
  allianceChanged_ = true;
  return true;
}

// Works in both directions: the hint is ORed into the neighbour at (x, z), and the neighbour's
// whole mask is returned for the caller to pick bits from. A cell off the grid or outside the
// territory stays untouched and gives 0.
std::int32_t AllianceMap::TryConnect(std::int64_t x, std::int64_t z, std::int32_t hint) {
  if (x < 0 || z < 0 || x >= columns_ || z >= rows_) return 0;
  std::int32_t& v = hitsMap_[static_cast<std::size_t>(x + z * columns_)];
  if (v <= 0) return 0;
  v |= hint;
  return v;
}

std::int32_t AllianceMap::GetHit(std::int64_t gridX, std::int64_t gridZ) const {
  const std::int64_t x = gridX - hitLeft_, z = gridZ - hitTop_;
  if (x < 0 || z < 0 || x >= columns_ || z >= rows_) return 0;
  return hitsMap_[static_cast<std::size_t>(x + z * columns_)];
}

bool AllianceMap::GridOf(float x, float z, float unitSize, std::int64_t& gridX, std::int64_t& gridZ) {
  // Written as a negated comparison so that a NaN unit size is refused too.
  if (!(unitSize > 0) || std::isnan(x) || std::isnan(z)) return false;
  // Truncation goes toward 0, so negative coordinates are moved one cell down: with unit size 1,
  // 0.5 is in cell 0, while -0.5 truncates to 0 and becomes cell -1.
  auto cell = [unitSize](float v) {
    const float scaled = v / unitSize;
    return std::int64_t{TorvikHot::TruncateToInt32(scaled)} - (v < 0 ? 1 : 0);
  };
  gridX = cell(x);
  gridZ = cell(z);
  return true;
}

bool AllianceMap::IsInAlliance(float x, float z, float unitSize) const {
  std::int64_t gx = 0, gz = 0;
  return GridOf(x, z, unitSize, gx, gz) && GetHit(gx, gz) > 0;
}

float AllianceMap::GetInAlliance(float x, float z, float unitSize) const {
  std::int64_t gx = 0, gz = 0;
  if (!GridOf(x, z, unitSize, gx, gz)) return 0;
  const std::int32_t v = GetHit(gx, gz);
  if (v <= 0) return 0;
  if (v == full) return 1;
  const float rx = x / unitSize - static_cast<float>(gx), rz = z / unitSize - static_cast<float>(gz);
  float alpha = 0;
  // Several codes can fit one mask and the highest alpha wins. A mask of 127 lacks only the top
  // left neighbour: d0 and d2 both fit, the result is 1.5 * max(rx, rz) capped at 1, and the fade
  // shows only toward that one corner.
  for (std::int32_t t : tests_)
    if ((v & t) == t) alpha = std::max(alpha, Get(rx, rz, t));
  return std::min(alpha, 1.0f);
}

// rx and rz are the position within the cell. An edge code measures the distance to its open side,
// a corner code the nearer of its two: at rx 0.4, rz 0.2, d2 gives 0.6 and c0 gives 0.3.
float AllianceMap::Get(float rx, float rz, std::int32_t code) {
  switch (code) {
    case c0: return std::min(rx, rz) * 1.5f;
    case c1: return std::min(1 - rx, rz) * 1.5f;
    case c2: return std::min(rx, 1 - rz) * 1.5f;
    case c3: return std::min(1 - rx, 1 - rz) * 1.5f;
    case d0: return rz * 1.5f;
    case d1: return (1 - rz) * 1.5f;
    case d2: return rx * 1.5f;
    case d3: return (1 - rx) * 1.5f;
    case full: return 1;
    default: return 0;
  }
}
