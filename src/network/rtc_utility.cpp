/*
 * Packs the big-endian integers of the wire format and scrambles bodies with a one-byte XOR key
 * derived from their length alone. Both directions therefore need the exact same length.
 */
#include "network/rtc_utility.h"

#include <cstring>
#include <stdexcept>

std::vector<std::uint8_t> RTCUtility::ConvertIntToBytes(std::int32_t value) {
  // Shifting the unsigned form keeps negatives well defined: -2 gives FF FF FF FE.
  auto u = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

std::int32_t RTCUtility::ConvertBytesToInt(const std::uint8_t* bytes) {
  std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                    (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  return static_cast<std::int32_t>(u);
}

std::int32_t RTCUtility::ConvertBytesToInt(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) throw std::invalid_argument("ConvertBytesToInt needs 4 bytes");
  return ConvertBytesToInt(bytes.data());
}

std::uint8_t RTCUtility::ScrambleKey(std::size_t length) {
  // The remainder is 0 to 254, so adding 1 gives 1 to 255. Length 2 gives 423 % 255 = 168, hence
  // key 169.
  return static_cast<std::uint8_t>(1 + (length * 167 + 89) % 255);
}

void RTCUtility::Scramble(std::uint8_t* body, std::size_t length) { ScrambleCopy(body, length, body); }

void RTCUtility::ScrambleCopy(const std::uint8_t* from, std::size_t length, std::uint8_t* to) {
  const std::uint8_t key = ScrambleKey(length);
  // Sixteen bytes at a time through a vector register; the copies compile to unaligned loads
  // and stores, and make `from` and `to` being the same array harmless.
  using Block = std::uint8_t __attribute__((vector_size(16)));
  // Adding the scalar spreads the key over all sixteen lanes.
  const Block wide = Block{} + key;
  std::size_t i = 0;
  for (; i + sizeof(Block) <= length; i += sizeof(Block)) {
    Block block;
    std::memcpy(&block, from + i, sizeof(Block));
    block ^= wide;
    std::memcpy(to + i, &block, sizeof(Block));
  }
  // Handles the tail: of 20 bytes, one block covers 16 and this loop 4.
  for (; i < length; ++i) to[i] = static_cast<std::uint8_t>(from[i] ^ key);
}
