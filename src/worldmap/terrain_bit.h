#pragma once
// One bit field of a map cell word: its mask, the inverted mask and its lowest bit. Fields that
// share bits (the decoration id is the union of the two offset fields) are made with `|`.
#include <algorithm>
#include <cstdint>

class TerrainBit {
 public:
  constexpr TerrainBit() = default;
  constexpr TerrainBit(std::int32_t startBit, std::int32_t bitCount)
      : _flag(((bitCount >= 32 ? 0u : (1u << bitCount)) - 1u) << startBit),
        _uflag(~_flag),
        _startBit(startBit) {}

  constexpr std::uint32_t Get(std::uint32_t value) const { return (value & _flag) >> _startBit; }
  // Writes v into the field. The value is masked to the field's width, so a value that does not
  // fit cannot spill into the fields above it.
  constexpr void Set(std::uint32_t& value, std::uint32_t v) const {
    value = (value & _uflag) | ((v << _startBit) & _flag);
  }

  constexpr TerrainBit operator|(const TerrainBit& other) const {
    TerrainBit u;
    u._flag = _flag | other._flag;
    u._uflag = ~u._flag;
    u._startBit = std::min(_startBit, other._startBit);
    return u;
  }

  constexpr std::uint32_t flag() const { return _flag; }
  constexpr std::uint32_t uflag() const { return _uflag; }
  constexpr std::int32_t startBit() const { return _startBit; }

 private:
  std::uint32_t _flag = 0;
  std::uint32_t _uflag = 0;
  std::int32_t _startBit = 0;
};
