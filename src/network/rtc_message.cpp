/*
 * Maps bytes to characters one for one; bytes survive a round trip, but 0x0141 comes back as 0x41.
 */
#include "network/rtc_message.h"

std::vector<std::uint8_t> RTCMessage::Convert(std::u16string_view text) {
  std::vector<std::uint8_t> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i] & 0xFF);
  return bytes;
}

std::u16string RTCMessage::Convert(const std::vector<std::uint8_t>& bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}
