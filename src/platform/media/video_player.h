#pragma once
// The engine's video player, simulated: Prepare makes the player prepared at the next frame (the
// "prepared" notice is raised then, on the main thread); while playing, the frame index follows the
// scaled frame time at the clip's frame rate, -1 until the first frame after Play. A clip that does
// not loop ends with the index at frameCount (one past its last frame) and stops playing; a looping
// clip wraps.
// Nothing is shown; `targetCameraAlpha` is the picture's opacity as a host would fade it.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/media/video_clip.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {

class VideoPlayer : public MonoBehaviour {
 public:
  std::shared_ptr<VideoClip> clip;
  bool playOnAwake = true;
  bool isLooping = false;
  bool waitForFirstFrame = true;
  float targetCameraAlpha = 1;

  // Raised once per Prepare, when preparation is done.
  std::function<void(VideoPlayer*)> prepareCompleted;

  void Prepare();
  void Play();
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  // The frame shown: -1 before the first, then 0 to frameCount - 1; frameCount once a clip ended.
  std::int64_t frame() const { return frame_; }
  std::uint64_t frameCount() const { return clip ? clip->frameCount() : 0; }

  // Audio track `track` of the clip goes to `source` (recorded only).
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const { return track == 0 ? audioTarget_.get() : nullptr; }

 protected:
  void Update() override;

 private:
  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool firstFrame_ = false;
  double playTime_ = 0;
  std::int64_t frame_ = -1;
  Ref<AudioSource> audioTarget_;
};

}  // namespace engine
