#pragma once
// Hand-made ground for march paths: a height rule and a few marked cells, installed for the
// lifetime of the object (the world map's ground comes back afterwards).
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "movement/path_ground.h"

namespace testsupport {

class MarchGround {
 public:
  struct Cell {
    std::int32_t type = 1;  // plain ground
    std::uint32_t autoData = 0;
  };

  // Flat ground at height 0 unless a height rule is given.
  explicit MarchGround(std::function<float(float, float)> height = {}) : height_(std::move(height)) {
    Install();
  }
  ~MarchGround() { MarchSimulator::PathGround::Reset(); }
  MarchGround(const MarchGround&) = delete;
  MarchGround& operator=(const MarchGround&) = delete;

  // Marks a slope cell with its auto-tile shape. Not while march tasks run.
  void Slope(std::int32_t x, std::int32_t z, std::uint32_t autoData) {
    cells_[{x, z}] = Cell{MarchSimulator::PathGround::kSlope, autoData};
    Install();
  }

 private:
  void Install() {
    MarchSimulator::PathGround g;
    const auto height = height_;
    g.calY = [height](float x, float z) { return height ? height(x, z) : 0.0f; };
    const auto cells = cells_;
    g.terrainType = [cells](std::int32_t x, std::int32_t z) {
      auto it = cells.find({x, z});
      return it == cells.end() ? 1 : it->second.type;
    };
    g.autoData = [cells](std::int32_t x, std::int32_t z) {
      auto it = cells.find({x, z});
      return it == cells.end() ? 0u : it->second.autoData;
    };
    MarchSimulator::PathGround::Set(std::move(g));
  }

  std::function<float(float, float)> height_;
  std::map<std::pair<std::int32_t, std::int32_t>, Cell> cells_;
};

}  // namespace testsupport
