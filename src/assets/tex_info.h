#pragma once
// One entry of a catalogue's image line: "name,width,height,flags,atlas" where flags is
// 1 (transparent) + 2 (shipped inside) and atlas is 0 or 1. Entries are joined by "|".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TexInfo {
 public:
  TexInfo() = default;
  // Parses one entry; throws TorvikHot::AssetsRes::CatalogueFormatError when malformed.
  explicit TexInfo(std::string_view entry);
  TexInfo(std::string name, std::int32_t width, std::int32_t height, bool transparent);

  // Every entry of a "|"-joined list; throws on the first malformed one.
  static std::vector<TexInfo> Parse(std::string_view text);
  static std::string ToString(const std::vector<TexInfo>& images);
  std::string ToString() const;

  std::int32_t GetNum1() const { return (isTransparent ? 1 : 0) + (isResInside ? 2 : 0); }
  std::int32_t GetNum2() const { return isAtlas ? 1 : 0; }
  // Bits 0 to 30; bit 31 (and anything outside) reads false.
  static bool HasBit(std::int32_t number, int position);

  bool operator==(const TexInfo&) const = default;

  std::string resName;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool isTransparent = false;
  bool isResInside = false;
  bool isAtlas = false;
};
