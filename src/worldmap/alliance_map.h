#pragma once
// One alliance's territory as a grid of hit cells. The territory arrives as axis-aligned
// rectangles in grid cells; each hit cell keeps an 8-bit mask of which of its eight neighbours
// also belong to it, so that a query can answer how far inside the territory a world point lies:
// a soft alpha from 0 at the outer border to 1 two thirds of a cell inside, for an overlay that
// fades out at its edge. Rectangles that touch join into one territory with no soft edge between
// them. A plain object; main thread or any single thread.
//
//   AllianceMap map(300, 300);                  // a grid of 1200 x 1200 cells
//   std::vector<std::int32_t> pieces = {10, 20, 3, 2, ...};   // x, z, width, height per piece
//   map.Build(pieces);                          // false when the sorted list is unchanged
//   float alpha = map.GetInAlliance(x, z, 1.0f);
#include <array>
#include <cstdint>
#include <vector>

class AllianceMap {
 public:
  // Neighbour bits ("top" is toward smaller z, "left" toward smaller x).
  static constexpr std::int32_t a = 1, b = 2, c = 4, d = 8, e = 16, f = 32, g = 64, h = 128;
  static constexpr std::int32_t full = 255;
  static constexpr std::int32_t topV = a | e | h, bottomV = b | f | g, leftV = c | g | h, rightV = d | e | f;
  // Codes of a rectangle's own cells: corners, edges, inside.
  static constexpr std::int32_t c0 = 42, c1 = 70, c2 = 25, c3 = 133;
  static constexpr std::int32_t d0 = 110, d1 = 157, d2 = 59, d3 = 199;

  // A grid of 4 x rows by 4 x columns cells, all outside the territory.
  AllianceMap(std::int32_t rows, std::int32_t columns);

  // Sorts the records (x, z, width, height; a short tail is ignored) by x then z, in place, and
  // rebuilds the grid from them; false when they equal the previous list. Records reaching past
  // the grid are clipped to it (one warning per rebuild).
  bool Build(std::vector<std::int32_t>& data);
  bool IsInAlliance(float x, float z, float unitSize) const;
  // The soft alpha in [0, 1] at a world point.
  float GetInAlliance(float x, float z, float unitSize) const;

  std::int32_t rows() const { return rows_; }
  std::int32_t columns() const { return columns_; }
  std::int32_t hitLeft() const { return hitLeft_; }
  std::int32_t hitTop() const { return hitTop_; }
  // The mask of a grid cell; 0 outside the territory or the grid.
  std::int32_t GetHit(std::int64_t gridX, std::int64_t gridZ) const;
  bool allianceChanged() const { return allianceChanged_; }

  static void Sort(std::vector<std::int32_t>& data);

 private:
  std::int32_t TryConnect(std::int64_t x, std::int64_t z, std::int32_t hint);
  static float Get(float rx, float rz, std::int32_t code);
  // The grid cell of a world point; false for a unit size or a point that maps to no cell.
  static bool GridOf(float x, float z, float unitSize, std::int64_t& gridX, std::int64_t& gridZ);

  std::array<std::int32_t, 8> tests_ = {c0, c1, c2, c3, d0, d1, d2, d3};
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t hitLeft_ = 0;
  std::int32_t hitTop_ = 0;
  std::vector<std::int32_t> hitsMap_;
  std::vector<std::int32_t> previousData_;
  bool allianceChanged_ = false;
};
