/*
 * Takes length, channels and frequency from the WAV header, then moves the file's bytes, header
 * included, into the new clip.
 */
#include "platform/audio/audio_clip_file.h"

#include "platform/assets/audio_decoder.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClipFromFile(std::string name, std::string bytes) {
  const auto info = ReadWavInfo(bytes);
  if (!info) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), info->length, info->channels, info->frequency,
                                     std::move(bytes));
}

}  // namespace engine
