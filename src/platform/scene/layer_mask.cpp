/*
 * Keeps one process-wide array of layer names indexed by layer number; lookups scan it, and masks
 * combine the bits of the indexes found.
 */
#include "platform/scene/layer_mask.h"

#include <array>

namespace engine {
namespace {

constexpr int kFirstProjectLayer = 8;

std::array<std::string, LayerMask::kLayerCount> Builtins() {
  std::array<std::string, LayerMask::kLayerCount> t;
  t[0] = "Default";
  t[1] = "TransparentFX";
  t[2] = "Ignore Raycast";
  t[4] = "Water";
  t[5] = "UI";
  return t;
}

std::array<std::string, LayerMask::kLayerCount>& table() {
  static auto t = Builtins();
  return t;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  // The lowest index wins: if layer 9 is also named "Water", the answer stays 4.
  for (int i = 0; i < kLayerCount; ++i)
    if (table()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return table()[static_cast<std::size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < kFirstProjectLayer || layer >= kLayerCount) return false;
  table()[static_cast<std::size_t>(layer)] = std::move(name);
  return true;
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // {"Default", "UI"} gives 1 | 32 = 33.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return mask;
}

void LayerMask::Reset() { table() = Builtins(); }

}  // namespace engine
