/*
 * Works out a WAV clip's format and length from its chunks without decoding any samples.
 * ReadWavInfo walks the chunks in file order, takes the format from "fmt " and finishes at the
 * first "data" chunk. U16 and U32 assemble little-endian values without checking bounds, so the
 * walk tests sizes before calling them.
 */
#include "platform/assets/audio_decoder.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                            << 8);
}

}  // namespace

std::optional<WavInfo> ReadWavInfo(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  WavInfo info;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint32_t size = U32(b, at + 4);
    std::size_t body = at + 8;
    if (b.compare(at, 4, "fmt ") == 0) {
      // The fields read below reach up to body + 15, so 16 bytes must be both declared and
      // present.
      if (size < 16 || body + 16 > b.size()) return std::nullopt;
      info.channels = U16(b, body + 2);
      info.frequency = static_cast<int>(U32(b, body + 4));
      info.bitsPerSample = U16(b, body + 14);
      // A frequency too large for an int turns negative in the cast and fails this test.
      haveFormat = info.channels > 0 && info.frequency > 0 && info.bitsPerSample > 0;
    } else if (b.compare(at, 4, "data") == 0) {
      if (!haveFormat) return std::nullopt;
      // A truncated data chunk counts by what is present.
      std::size_t present = std::min<std::size_t>(size, b.size() - body);
      double bytesPerSecond =
          static_cast<double>(info.frequency) * info.channels * (info.bitsPerSample / 8.0);
      // 16-bit stereo at 44100 Hz takes 176400 bytes per second, so 88200 bytes present give 0.5
      // seconds.
      info.length = bytesPerSecond > 0 ? static_cast<double>(present) / bytesPerSecond : 0;
      return info;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    at = body + size + (size & 1);
    if (at < body) return std::nullopt;  // overflow
  }
  return std::nullopt;
}

}  // namespace engine
