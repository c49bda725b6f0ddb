/*
 * Turns the bytes of an image file into pixels: stb reads the header first, then decodes the whole
 * image, and its buffer is copied into the returned vector and freed.
 */
#include "platform/assets/texture_decoder.h"

#include <limits>

// Private copy of the decoder: static linkage keeps it from clashing with other users of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

std::optional<DecodedImage> DecodeImage(const std::string& bytes) {
  // stb takes the length as an int, so a longer buffer is refused here instead of being narrowed
  // by the casts below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  int w = 0, h = 0, channels = 0;
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels)) return std::nullopt;
  // The final 4 asks for four channels whatever the file holds, so a 2x2 RGB image still gives 2 *
  // 2 * 4 = 16 bytes; channels reports the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return std::nullopt;
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine
