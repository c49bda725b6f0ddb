#pragma once
// A silent 16-bit PCM WAV file of the given rate, channel count and length in samples.
#include <string>

namespace testsupport {

std::string MakeWav(int frequency, int channels, int samples);

}  // namespace testsupport
