#pragma once
// Byte helpers of the game-server wire format.
#include <cstddef>
#include <cstdint>
#include <vector>

class RTCUtility {
 public:
  // The 4 bytes of a signed 32-bit integer, most significant first.
  static std::vector<std::uint8_t> ConvertIntToBytes(std::int32_t value);
  // Reads the first 4 bytes the same way; the array must hold at least 4 bytes.
  static std::int32_t ConvertBytesToInt(const std::uint8_t* bytes);
  static std::int32_t ConvertBytesToInt(const std::vector<std::uint8_t>& bytes);

  // The scrambling key of a body of `length` bytes (after inflation); never zero. Client and
  // server share it.
  static std::uint8_t ScrambleKey(std::size_t length);
  // XORs every byte with the key of the body's length; applying it twice restores the body.
  static void Scramble(std::uint8_t* body, std::size_t length);
  // Scrambles `length` bytes of `from` into `to` in one pass; the two may be the same array.
  static void ScrambleCopy(const std::uint8_t* from, std::size_t length, std::uint8_t* to);
};
