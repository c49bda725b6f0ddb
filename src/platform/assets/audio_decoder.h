#pragma once
// Reads the format chunk of a RIFF/WAVE file: enough for a clip's length, channels and frequency.
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
  int channels = 0;
  int frequency = 0;
  int bitsPerSample = 0;
  double length = 0;  // seconds
};

// Empty when the bytes are not a PCM WAV file with "fmt " and "data" chunks.
std::optional<WavInfo> ReadWavInfo(const std::string& bytes);

}  // namespace engine
