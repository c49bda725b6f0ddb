#pragma once
// One game-server message: opaque bytes. The text form keeps one byte per character (0-255).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RTCMessage {
 public:
  explicit RTCMessage(std::vector<std::uint8_t> content) : content(std::move(content)) {}
  explicit RTCMessage(std::u16string_view text) : content(Convert(text)) {}

  const std::vector<std::uint8_t>& Content() const { return content; }
  std::u16string String() const { return Convert(content); }

  // Keeps the low 8 bits of each UTF-16 unit.
  static std::vector<std::uint8_t> Convert(std::u16string_view text);
  static std::u16string Convert(const std::vector<std::uint8_t>& bytes);

  std::vector<std::uint8_t> content;
};
