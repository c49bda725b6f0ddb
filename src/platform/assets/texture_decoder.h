#pragma once
// PNG (and the other formats stb_image reads) to 8-bit RGBA, top row first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Empty when the bytes are not an image stb_image understands.
std::optional<DecodedImage> DecodeImage(const std::string& bytes);

}  // namespace engine
