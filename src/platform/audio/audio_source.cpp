/*
 * Derives playback from the clock alone: Play stores a start time, and the queries compare it with
 * the present, so nothing has to be updated between calls.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

namespace engine {

void AudioSource::Play() {
  playing_ = clip != nullptr;
  startedAt_ = Time::realtimeSinceStartup();
}

bool AudioSource::isPlaying() const {
  // The clip is a public field and may be cleared after Play, so it is tested again before its
  // length is read.
  if (!playing_ || !clip) return false;
  return loop || Time::realtimeSinceStartup() - startedAt_ < clip->length();
}

double AudioSource::time() const {
  if (!isPlaying()) return 0;
  const double elapsed = Time::realtimeSinceStartup() - startedAt_;
  // A looping 3 second clip reads 1 after 7 seconds. The length test avoids fmod by zero, which
  // gives NaN.
  return loop && clip->length() > 0 ? std::fmod(elapsed, clip->length()) : elapsed;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::AudioSource, "AudioSource", engine::Behaviour,
                     .Field("clip", &engine::AudioSource::clip)
                         .Field("volume", &engine::AudioSource::volume)
                         .Field("loop", &engine::AudioSource::loop))
