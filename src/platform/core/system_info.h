#pragma once
// What the device's graphics support. Headless there is no GPU: every texture format reads as
// unsupported until a test or host says otherwise.
namespace engine {

enum class TextureFormat {
  ASTC_RGB_4x4,
  ASTC_RGB_5x5,
  ASTC_RGB_6x6,
  ASTC_RGB_8x8,
  ASTC_RGB_10x10,
  ASTC_RGB_12x12,
  ASTC_RGBA_4x4,
  ASTC_RGBA_5x5,
  ASTC_RGBA_6x6,
  ASTC_RGBA_8x8,
  ASTC_RGBA_10x10,
  ASTC_RGBA_12x12,
  Count
};

class SystemInfo {
 public:
  static bool SupportsTextureFormat(TextureFormat format);
  static void setTextureFormatSupported(TextureFormat format, bool supported);
  static void Reset();  // tests
};

}  // namespace engine
