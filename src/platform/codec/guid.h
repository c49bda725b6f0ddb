#pragma once
// Random (version 4) GUIDs; the text form is 36 characters: 32 lower-case hex digits in groups of
// 8-4-4-4-12 joined by "-".
#include <array>
#include <cstdint>
#include <string>

namespace engine {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  static Guid NewGuid();
  std::string ToString() const;
};

}  // namespace engine
