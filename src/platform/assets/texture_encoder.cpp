/*
 * Compresses a texture's pixels to JPEG in memory. The format and pixel count are checked first,
 * then stb's writer passes its output in pieces to a callback that grows the result string.
 */
#include "platform/assets/texture_encoder.h"

#include <cstddef>

#include "platform/assets/asset.h"

// Private copy of the writer: static linkage keeps it from clashing with other users of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The writer's output callback: context is the string whose address EncodeToJPG passes in. Each
// piece must be appended, not assigned, because one picture arrives over several calls.
void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> EncodeToJPG(const Texture2D& texture, int quality) {
  if (texture.format() != "rgba32" || texture.width() <= 0 || texture.height() <= 0) return std::nullopt;
  const std::size_t expected =
      static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
  // The writer gets a bare pointer and reads width * height * 4 bytes from it, so a 10x10 texture
  // must hold exactly 400 or it would read past the end.
  if (texture.pixels().size() != expected) return std::nullopt;
  std::string out;
  if (!stbi_write_jpg_to_func(&AppendTo, &out, texture.width(), texture.height(), 4, texture.pixels().data(),
                              quality))
    return std::nullopt;
  return out;
}

}  // namespace engine
