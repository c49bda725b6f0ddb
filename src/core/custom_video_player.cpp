/*
 * Plays a named clip on an authored video player and reports the current frame to the script's
 * OnProcessChanged. Play only requests preparation; the prepare callback starts playback, and
 * Update then reports progress until a clip that does not loop reaches its frame count.
 * videoStarted_ marks that running phase, so nothing is reported while a clip is still being
 * prepared.
 */
#include "core/custom_video_player.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/media/video_clip.h"
#include "platform/scene/type_registry.h"

void CustomVideoPlayer::Awake() {
  if (!Player || !Audio) {
    engine::Debug::LogError("invalid custom player");
    engine::Object::Destroy(gameObject());
    return;
  }
  engine::Ref<CustomVideoPlayer> self(this);
  // The callback tests its reference before use, because preparation can complete after this
  // component is destroyed.
  Player->prepareCompleted = [self](engine::VideoPlayer*) {
    if (self) self->OnPrepared();
  };
  if (Player->isPlaying()) Player->Stop();
  Player->playOnAwake = false;
  Player->isLooping = false;
  Player->waitForFirstFrame = false;
  ClearStatus();
  LuaBehaviour::Awake();
  if (MyLuaTable* table = luaTableHandle()) onProcessChanged_ = table->GetFunction("OnProcessChanged");
}

bool CustomVideoPlayer::Play(const std::string& videoSourceName, bool loop) {
  auto clip = engine::VideoClip::LoadBuiltin(videoSourceName);
  // A clip that is missing or has no frames also clears the status, which hides the video camera.
  if (!clip || clip->frameCount() == 0 || !Player) {
    ClearStatus();
    return false;
  }
  if (VideoCamera) VideoCamera->SetActive(true);
  Player->isLooping = loop;
  currentSource_ = videoSourceName;
  Player->clip = std::move(clip);
  Player->SetTargetAudioSource(0, Audio.get());
  Player->Prepare();
  return true;
}

void CustomVideoPlayer::OnPrepared() {
  if (!Player) return;
  Player->Play();
  videoStarted_ = true;
  totalFrame_ = Player->frameCount();
  currentFrame_ = 0;
  Report();
}

void CustomVideoPlayer::Update() {
  if (videoStarted_ && Player) {
    // The index is -1 before the first frame, which reads as 1.
    currentFrame_ = static_cast<std::uint64_t>(std::llabs(Player->frame()));
    // With 100 frames, index 99 is still reported and 100 stops the clip; a looping clip skips
    // this test.
    if (Player->isLooping || currentFrame_ < totalFrame_) Report();
    else Stop();
  }
  LuaBehaviour::Update();
}

void CustomVideoPlayer::Stop() {
  if (!videoStarted_) return;
  if (Player) Player->Stop();
  // The final report carries the full frame count, even for a clip stopped early: stopped at 40 of
  // 100, script receives 100. It must precede ClearStatus, which resets both counters.
  currentFrame_ = totalFrame_;
  Report();
  ClearStatus();
}

void CustomVideoPlayer::ClearStatus() {
  videoStarted_ = false;
  totalFrame_ = NO_CLIP;
  currentFrame_ = 0;
  currentSource_.clear();
  if (VideoCamera) VideoCamera->SetActive(false);
}

void CustomVideoPlayer::Report() {
  if (!onProcessChanged_.Valid()) return;
  if (MyLuaTable* table = luaTableHandle()) table->CallMethod(onProcessChanged_, currentFrame_);
}

ENGINE_REGISTER_TYPE(CustomVideoPlayer, "CustomVideoPlayer", LuaBehaviour,
                     .Field("Player", &CustomVideoPlayer::Player)
                         .Field("Audio", &CustomVideoPlayer::Audio)
                         .Field("VideoCamera", &CustomVideoPlayer::VideoCamera))
