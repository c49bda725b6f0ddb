#pragma once
// The eight step directions of a march route, clockwise from +z in steps of DETAIL_LEVEL, with
// their unit steps and lengths. A route moves between cells only along these directions.
#include <array>
#include <cstdint>

namespace MarchSimulator {

class Directions {
 public:
  static constexpr std::int32_t DETAIL_LEVEL = 8;
  static constexpr std::int32_t N = 0;
  static constexpr std::int32_t NE = 8;
  static constexpr std::int32_t E = 16;
  static constexpr std::int32_t SE = 24;
  static constexpr std::int32_t S = 32;
  static constexpr std::int32_t SW = 40;
  static constexpr std::int32_t W = 48;
  static constexpr std::int32_t NW = 56;
  static constexpr std::int32_t DIR_H_ROUND = 32;  // half turn
  static constexpr std::int32_t DIR_Q_ROUND = 16;  // quarter turn
  static constexpr float SQRT2 = 1.4142135f;

  // Indexed by code / DETAIL_LEVEL.
  static constexpr std::array<std::int32_t, 8> X_STEP = {0, 1, 1, 1, 0, -1, -1, -1};
  static constexpr std::array<std::int32_t, 8> Z_STEP = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr std::array<float, 8> LENGTH_FACTOR = {1, SQRT2, 1, SQRT2, 1, SQRT2, 1, SQRT2};

  static std::int32_t XStep(std::int32_t code) {
    return X_STEP[static_cast<std::size_t>(code / DETAIL_LEVEL)];
  }
  static std::int32_t ZStep(std::int32_t code) {
    return Z_STEP[static_cast<std::size_t>(code / DETAIL_LEVEL)];
  }

  struct DirAndBlocks {
    std::int32_t dir;     // a code, or -1 for no step
    std::int32_t blocks;  // cells moved along the direction
  };
  static DirAndBlocks GetDirAndBlocks(std::int32_t dx, std::int32_t dz);

  // Neither straight nor diagonal.
  static bool IsDirect(std::int32_t dx, std::int32_t dz);
  static bool IsTurningLeft(std::int32_t from, std::int32_t to);
};

}  // namespace MarchSimulator
