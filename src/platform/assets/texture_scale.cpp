/*
 * Resizes rgba32 textures by computing, for each new pixel, which old pixels it comes from. Both
 * scalers check the texture and the new size, map pixel centres back into the old image, fill a
 * separate buffer and hand it to the texture at the very end. One copies the nearest old pixel,
 * the other blends the four around the mapped position.
 */
#include "platform/assets/texture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kChannels = 4;

// The exact pixel count keeps the scalers' unchecked indexing inside the buffer, and sides of at
// least 1 keep the upper clamp bounds (w - 1, h - 1) from falling below 0.
void CheckScalable(const Texture2D& texture, int newWidth, int newHeight) {
  if (texture.format() != "rgba32" || texture.width() <= 0 || texture.height() <= 0 ||
      texture.pixels().size() !=
          static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * kChannels)
    throw std::invalid_argument("Texture '" + texture.name() + "' has no readable pixels to scale");
  if (newWidth < 1 || newHeight < 1 || newWidth > kMaxTextureSide || newHeight > kMaxTextureSide)
    throw std::invalid_argument("Texture size " + std::to_string(newWidth) + "x" + std::to_string(newHeight) +
                                " is out of range");
}

// Where the centre of new pixel `i` falls in the old image, in old pixel units.
double SourcePosition(int i, int oldSize, int newSize) {
  // Shrinking 4 to 2 maps pixels 0 and 1 to 0.5 and 2.5. Enlarging 2 to 4 maps pixel 0 to -0.25
  // and pixel 3 to 1.25, outside the old range 0 to 1, so callers must clamp.
  return (i + 0.5) * static_cast<double>(oldSize) / newSize - 0.5;
}

}  // namespace

void PointScaleTexture(Texture2D& texture, int newWidth, int newHeight) {
  CheckScalable(texture, newWidth, newHeight);
  const int w = texture.width(), h = texture.height();
  const auto& src = texture.pixels();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(newWidth) * newHeight * kChannels);
  for (int y = 0; y < newHeight; ++y) {
    // Adding 0.5 and flooring rounds to the nearest row, halves upward: shrinking 4 rows to 2
    // takes rows 1 and 3.
    const int sy = std::clamp(static_cast<int>(std::floor(SourcePosition(y, h, newHeight) + 0.5)), 0, h - 1);
    for (int x = 0; x < newWidth; ++x) {
      const int sx = std::clamp(static_cast<int>(std::floor(SourcePosition(x, w, newWidth) + 0.5)), 0, w - 1);
      std::copy_n(&src[(static_cast<std::size_t>(sy) * w + sx) * kChannels], kChannels,
                  &out[(static_cast<std::size_t>(y) * newWidth + x) * kChannels]);
    }
  }
  // The old pixels are read until the loops end, so the texture is replaced only now.
  texture.Reinitialize(newWidth, newHeight, std::move(out));
}

void BilinearScaleTexture(Texture2D& texture, int newWidth, int newHeight) {
  CheckScalable(texture, newWidth, newHeight);
  const int w = texture.width(), h = texture.height();
  const auto& src = texture.pixels();
  auto at = [&](int x, int y, int c) {
    return static_cast<double>(src[(static_cast<std::size_t>(y) * w + x) * kChannels + c]);
  };
  std::vector<std::uint8_t> out(static_cast<std::size_t>(newWidth) * newHeight * kChannels);
  for (int y = 0; y < newHeight; ++y) {
    const double fy = std::clamp(SourcePosition(y, h, newHeight), 0.0, static_cast<double>(h - 1));
    // The clamped position is not negative, so the cast rounds down. On the last row y1 equals y0
    // and ty is 0, so nothing beyond the image is read.
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
    const double ty = fy - y0;
    for (int x = 0; x < newWidth; ++x) {
      const double fx = std::clamp(SourcePosition(x, w, newWidth), 0.0, static_cast<double>(w - 1));
      const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w - 1);
      const double tx = fx - x0;
      for (int c = 0; c < kChannels; ++c) {
        // Blends along x in both rows, then along y. Enlarging width 2 to 4 puts new pixel 1 at
        // 0.25, so old values 0 and 200 give 50.
        const double top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * tx;
        const double bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * tx;
        // Both weights lie between 0 and 1, so the blend stays within 0 to 255 and the rounded
        // value fits a byte.
        out[(static_cast<std::size_t>(y) * newWidth + x) * kChannels + c] =
            static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
      }
    }
  }
  texture.Reinitialize(newWidth, newHeight, std::move(out));
}

}  // namespace engine
