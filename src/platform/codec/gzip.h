#pragma once
// gzip frames (RFC 1952) through zlib. Decompression takes a size limit so that a caller can refuse
// a body that would inflate beyond what it is willing to hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Gzip {
 public:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // level 0 (store) to 9; -1 is zlib's default.
  static std::string Compress(std::string_view bytes, int level = -1);

  // Inflates every member of the frame. nullopt on corrupt or truncated data or when the output
  // would exceed maxOutput; `error`, when given, receives the reason.
  static std::optional<std::string> Decompress(std::string_view bytes, std::size_t maxOutput = kNoLimit,
                                               std::string* error = nullptr);
  static std::optional<std::string> Decompress(std::span<const std::uint8_t> bytes,
                                               std::size_t maxOutput = kNoLimit,
                                               std::string* error = nullptr);
};

}  // namespace engine
