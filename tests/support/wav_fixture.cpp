/*
 * Builds the WAV in memory from the inside out, little-endian, so the data and RIFF sizes are
 * measured from finished strings.
 */
#include "support/wav_fixture.h"

#include <cstdint>

namespace testsupport {

std::string MakeWav(int frequency, int channels, int samples) {
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data(static_cast<std::size_t>(samples * channels * 2), '\0');
  std::string fmt =
      u16(1) + u16(channels) + u32(frequency) + u32(frequency * channels * 2) + u16(channels * 2) + u16(16);
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(data.size()) + data;
  // The RIFF size leaves out its own 8-byte header: 100 mono samples give 36 + 200 = 236.
  return "RIFF" + u32(body.size()) + body;
}

}  // namespace testsupport
