#pragma once
// A clip made from the bytes of an audio file read at run time (a "file://" request's answer).
// Only PCM WAV is read; anything else gives no clip.
#include <memory>
#include <string>

#include "platform/assets/asset.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClipFromFile(std::string name, std::string bytes);

}  // namespace engine
