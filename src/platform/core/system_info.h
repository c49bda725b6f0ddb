#pragma once
// What the device is and what its graphics support. Headless there is no GPU: every texture format
// reads as unsupported until a test or host says otherwise.
#include <string>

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
  // The device as the scripts' quality and report code see it. Headless the model and graphics
  // device read as such, the name and operating system come from the host, the memory from the
  // host's physical memory; a host or test may set any of them.
  static std::string deviceModel();
  static std::string deviceName();
  static std::string operatingSystem();
  static std::string graphicsDeviceName();
  static int systemMemorySize();  // MB
  static void setDeviceModel(std::string model);
  static void setDeviceName(std::string name);
  static void setOperatingSystem(std::string os);
  static void setGraphicsDeviceName(std::string name);
  static void setSystemMemorySize(int megabytes);

  static void Reset();  // tests
};

}  // namespace engine
