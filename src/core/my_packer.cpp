/*
 * Decodes packed float32 values one at a time through ReadFloat and collects them as floats or
 * truncated integers.
 */
#include "core/my_packer.h"

#include <bit>

#include "core/truncate_to_int.h"

namespace TorvikHot {

float MyPacker::ReadFloat(std::string_view bytes, std::size_t offset) {
  std::uint32_t word = 0;
  // Starting at the last byte leaves byte 0 lowest whatever the host's byte order: 00 00 80 3F
  // becomes 0x3F800000, which is 1.0f.
  for (int b = 3; b >= 0; --b)
    word = (word << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(b)]);
  return std::bit_cast<float>(word);
}

std::int32_t MyPacker::TruncateToInt(float value) { return TruncateToInt32(value); }

std::vector<float> MyPacker::UnpackToFloats(std::string_view bytes) {
  std::vector<float> floats(bytes.size() / 4);
  for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = ReadFloat(bytes, 4 * i);
  return floats;
}

std::vector<std::int32_t> MyPacker::UnpackToInts(std::string_view bytes) {
  std::vector<std::int32_t> ints;
  UnpackToInts(bytes, ints);
  return ints;
}

void MyPacker::UnpackToInts(std::string_view bytes, std::vector<std::int32_t>& list) {
  const std::size_t count = bytes.size() / 4;
  list.reserve(list.size() + count);
  // Integers are packed as floats as well, so 2.9 is appended as 2.
  for (std::size_t i = 0; i < count; ++i) list.push_back(TruncateToInt(ReadFloat(bytes, 4 * i)));
}

}  // namespace TorvikHot
