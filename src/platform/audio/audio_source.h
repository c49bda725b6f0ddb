#pragma once
// A player of one audio clip on a game object. Headless: nothing is heard; playback position and
// "is playing" follow real time from the last Play, so code that waits for a sound's end works.
#include <memory>

#include "platform/assets/asset.h"
#include "platform/scene/component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;

  // From the start.
  void Play();
  void Stop() { playing_ = false; }
  // Started, and either looping or not past the clip's length.
  bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  double time() const;

 private:
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine
