#include "platform/core/system_info.h"

#include <array>

namespace engine {
namespace {
std::array<bool, static_cast<std::size_t>(TextureFormat::Count)>& supported() {
  static std::array<bool, static_cast<std::size_t>(TextureFormat::Count)> s{};
  return s;
}
std::size_t IndexOf(TextureFormat format) {
  auto i = static_cast<std::size_t>(format);
  return i < supported().size() ? i : supported().size();
}
}  // namespace

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
  std::size_t i = IndexOf(format);
  return i < supported().size() && supported()[i];
}

void SystemInfo::setTextureFormatSupported(TextureFormat format, bool on) {
  if (std::size_t i = IndexOf(format); i < supported().size()) supported()[i] = on;
}

void SystemInfo::Reset() { supported().fill(false); }

}  // namespace engine
