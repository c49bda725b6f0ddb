#pragma once
// The layer table: 32 layers, the engine's built-in names ("Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4, "UI" 5) plus names the project sets, and masks over them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a project layer (8..31); false for a built-in or out-of-range layer.
  static bool SetLayerName(int layer, std::string name);
  // Bit mask of the named layers; unknown names add nothing.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Restores the built-in table (tests).
  static void Reset();
};

}  // namespace engine
