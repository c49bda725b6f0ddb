#pragma once
// Rescaling a texture's pixels in place, by nearest-point or bilinear sampling. Only decoded
// textures (format "rgba32") hold pixels to scale; a sampling position is the centre of the new
// pixel mapped into the old image, and bilinear sampling clamps at the edges.
//
// Throws std::invalid_argument for a texture without decoded pixels and for a new size that is
// not between 1 and kMaxTextureSide on each side; the texture is then unchanged.
#include "platform/assets/asset.h"

namespace engine {

inline constexpr int kMaxTextureSide = 16384;

void PointScaleTexture(Texture2D& texture, int newWidth, int newHeight);
void BilinearScaleTexture(Texture2D& texture, int newWidth, int newHeight);

}  // namespace engine
