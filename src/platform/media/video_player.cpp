/*
 * Tracks a clip's playback position by counting time alone. Prepare, Play and Stop only set flags
 * and counters; Update acts on them in order, first finishing a preparation, then giving frame 0,
 * then advancing by elapsed time. Play without a finished preparation starts one itself, so its
 * first frame comes an update later.
 */
#include "platform/media/video_player.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

namespace engine {

void VideoPlayer::Prepare() {
  if (!clip) return;
  prepared_ = false;
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (!clip) return;
  if (!prepared_) Prepare();
  playing_ = true;
  firstFrame_ = true;
  playTime_ = 0;
  frame_ = -1;
}

void VideoPlayer::Stop() {
  playing_ = false;
  prepared_ = false;
  preparing_ = false;
  frame_ = -1;
  playTime_ = 0;
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (track == 0) audioTarget_ = source;
}

void VideoPlayer::Update() {
  if (preparing_) {
    preparing_ = false;
    prepared_ = clip != nullptr;
    // The flags are settled before the callback, so a handler that calls Play finds the player
    // prepared and does not start a second preparation.
    if (prepared_ && prepareCompleted) prepareCompleted(this);
    return;  // the picture starts on the next frame
  }
  if (!playing_ || !prepared_ || !clip) return;
  const std::uint64_t count = clip->frameCount();
  if (count == 0) return;
  if (firstFrame_) {
    firstFrame_ = false;
    frame_ = 0;
    return;
  }
  playTime_ += Time::deltaTime();
  // At 30 frames per second, 0.4 s gives index 12; a clip of 10 frames then shows 2 when looping,
  // or ends at 10.
  auto index = static_cast<std::uint64_t>(std::floor(playTime_ * clip->frameRate()));
  if (isLooping) {
    index %= count;
  } else if (index >= count) {
    index = count;  // past the last frame: the clip has ended
    playing_ = false;
  }
  frame_ = static_cast<std::int64_t>(index);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::VideoPlayer, "VideoPlayer", engine::MonoBehaviour,
                     .Field("playOnAwake", &engine::VideoPlayer::playOnAwake)
                         .Field("isLooping", &engine::VideoPlayer::isLooping)
                         .Field("waitForFirstFrame", &engine::VideoPlayer::waitForFirstFrame)
                         .Field("targetCameraAlpha", &engine::VideoPlayer::targetCameraAlpha))
