/*
 * Draws 16 random bytes, sets the version and variant bits, and prints the bytes in order as
 * grouped hex.
 */
#include "platform/codec/guid.h"

#include <openssl/rand.h>

#include <random>

namespace engine {

Guid Guid::NewGuid() {
  Guid g;
  if (RAND_bytes(g.bytes.data(), static_cast<int>(g.bytes.size())) != 1) {
    std::random_device rd;  // the system's entropy source, when OpenSSL's generator is unavailable
    for (auto& b : g.bytes) b = static_cast<std::uint8_t>(rd());
  }
  // Only six bits are overwritten, leaving 122 random: 0xAB in byte 6 becomes 0x4B, and 0x12 in
  // byte 8 becomes 0x92.
  g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x40);  // version 4
  g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string Guid::ToString() const {
  static const char* const kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 follow 8, 12, 16 and 20 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

}  // namespace engine
