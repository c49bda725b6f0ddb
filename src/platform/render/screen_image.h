#pragma once
// The screen as a real RGBA8 image (4 bytes a pixel, rows from the bottom up, as screen points
// run), so that pixel reads return what a test painted. It follows the screen size: a size change
// clears it to black.
#include <cstdint>
#include <vector>

namespace engine {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

class ScreenImage {
 public:
  static int width();
  static int height();
  // Out-of-screen points read black and ignore writes.
  static Rgba8 GetPixel(int x, int y);
  static void SetPixel(int x, int y, Rgba8 colour);
  // Bytes of the whole screen, sized to it.
  static const std::vector<std::uint8_t>& pixels();
  static void Clear();
};

}  // namespace engine
