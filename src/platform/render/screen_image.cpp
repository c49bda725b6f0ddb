/*
 * Keeps the screen's pixels in one byte buffer. Every accessor goes through image(), which
 * compares the stored size with Screen's and starts a zeroed buffer when they differ, so a resize
 * takes effect at the next access.
 */
#include "platform/render/screen_image.h"

#include <cstddef>

#include "platform/core/application.h"

namespace engine {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
};

Image& image() {
  static Image i;
  int w = Screen::width(), h = Screen::height();
  if (i.width != w || i.height != h) {
    i.width = w;
    i.height = h;
    // A zero or negative size leaves the buffer empty; the bounds checks in GetPixel and SetPixel
    // then reject every point.
    i.bytes.assign(static_cast<std::size_t>(w > 0 && h > 0 ? w * h * 4 : 0), 0);
  }
  return i;
}

std::size_t Offset(const Image& i, int x, int y) {
  // On a screen 10 wide, point (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(i.width) + static_cast<std::size_t>(x)) * 4;
}

}  // namespace

int ScreenImage::width() { return image().width; }
int ScreenImage::height() { return image().height; }

Rgba8 ScreenImage::GetPixel(int x, int y) {
  const Image& i = image();
  if (x < 0 || y < 0 || x >= i.width || y >= i.height) return {};
  const std::uint8_t* p = &i.bytes[Offset(i, x, y)];
  return {p[0], p[1], p[2], p[3]};
}

void ScreenImage::SetPixel(int x, int y, Rgba8 c) {
  Image& i = image();
  if (x < 0 || y < 0 || x >= i.width || y >= i.height) return;
  std::uint8_t* p = &i.bytes[Offset(i, x, y)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

const std::vector<std::uint8_t>& ScreenImage::pixels() { return image().bytes; }

void ScreenImage::Clear() {
  Image& i = image();
  // Alpha is zeroed along with the colours.
  std::fill(i.bytes.begin(), i.bytes.end(), std::uint8_t{0});
}

}  // namespace engine
