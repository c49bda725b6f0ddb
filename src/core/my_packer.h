#pragma once
// Unpackers of the scripts' packed number arrays: headerless little-endian float32 items laid end
// to end (a float, a 2D vector of 8 bytes or a 3D vector of 12). The item count follows from the
// length, rounded down; trailing bytes that do not fill an item are ignored.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TorvikHot {

struct PackedVector2 {
  float x = 0, y = 0;
  bool operator==(const PackedVector2&) const = default;
};
struct PackedVector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const PackedVector3&) const = default;
};

class MyPacker {
 public:
  // The float at byte offset `offset`; the caller keeps offset + 4 within the bytes.
  static float ReadFloat(std::string_view bytes, std::size_t offset);
  // Truncation toward zero that is defined for every float: NaN gives 0, values beyond the
  // 32-bit range give its nearest end.
  static std::int32_t TruncateToInt(float value);

  static std::vector<float> UnpackToFloats(std::string_view bytes);
  static std::vector<std::int32_t> UnpackToInts(std::string_view bytes);
  // The appending forms never clear the list first.
  static void UnpackToInts(std::string_view bytes, std::vector<std::int32_t>& list);

  // Any vector type made from its components in braces ({x, y} / {x, y, z}) can be the item.
  template <class V3 = PackedVector3>
  static std::vector<V3> UnpackToVector3s(std::string_view bytes) {
    std::vector<V3> list;
    UnpackToVector3s(bytes, list);
    return list;
  }
  template <class V3>
  static void UnpackToVector3s(std::string_view bytes, std::vector<V3>& list) {
    const std::size_t count = bytes.size() / 12;
    list.reserve(list.size() + count);
    for (std::size_t i = 0; i < count; ++i)
      list.push_back(
          V3{ReadFloat(bytes, 12 * i), ReadFloat(bytes, 12 * i + 4), ReadFloat(bytes, 12 * i + 8)});
  }
  template <class V2>
  static void UnpackToVector2s(std::string_view bytes, std::vector<V2>& list) {
    const std::size_t count = bytes.size() / 8;
    list.reserve(list.size() + count);
    for (std::size_t i = 0; i < count; ++i)
      list.push_back(V2{ReadFloat(bytes, 8 * i), ReadFloat(bytes, 8 * i + 4)});
  }
};

}  // namespace TorvikHot
