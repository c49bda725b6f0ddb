#pragma once
// Plays the built-in movie "Movie/movie" on the video player of its object as soon as the player
// has prepared it, its sound through the audio source of the same object. Without a video player
// creation fails (an authoring error); without the clip nothing plays.
#include "platform/scene/mono_behaviour.h"

namespace engine {
class AudioSource;
class VideoPlayer;
}  // namespace engine

class PlayCG : public engine::MonoBehaviour {
 public:
  static constexpr const char* kMovie = "Movie/movie";

  engine::VideoPlayer* player() const { return _player.get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::VideoPlayer> _player;
  engine::Ref<engine::AudioSource> _audio;
};
