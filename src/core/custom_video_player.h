#pragma once
// A script host that plays a built-in video clip through the engine's video player and reports the
// frame shown to its module's "OnProcessChanged"(table, frame) every frame while playing, with a
// last report of the frame count when a clip that does not loop ends (or Stop is called). The
// camera object that shows the video is active only while a clip is loaded. A player authored
// without its video player or audio source removes its object when created. Main thread only.
#include <cstdint>
#include <limits>
#include <string>

#include "core/lua_behaviour.h"
#include "platform/audio/audio_source.h"
#include "platform/media/video_player.h"
#include "platform/scene/object.h"

class CustomVideoPlayer : public LuaBehaviour {
 public:
  static constexpr std::uint64_t NO_CLIP = std::numeric_limits<std::uint64_t>::max();

  // Authored in the scene.
  engine::Ref<engine::VideoPlayer> Player;
  engine::Ref<engine::AudioSource> Audio;
  engine::Ref<engine::GameObject> VideoCamera;  // the object of the camera that shows the video

  std::string typeName() const override { return "CustomVideoPlayer"; }

  // --- offered to the scripts ---
  // False (status cleared) when there is no built-in clip of that name or it has no frames.
  bool Play(const std::string& videoSourceName, bool loop);
  void Stop();
  bool IsPrepared() const { return Player && Player->isPrepared(); }
  bool IsPlaying() const { return Player && Player->isPlaying(); }
  bool Loop() const { return Player && Player->isLooping; }
  void SetLoop(bool loop) {
    if (Player) Player->isLooping = loop;
  }
  const std::string& CurrentSource() const { return currentSource_; }
  bool VideoStarted() const { return videoStarted_; }
  std::uint64_t TotalFrame() const { return totalFrame_; }
  std::uint64_t CurrentFrame() const { return currentFrame_; }

 protected:
  void Awake() override;
  void Update() override;
  // Its Update does native work around the script's: called one by one, never in a run.
  engine::FrameBatch* QueueFrameStep(engine::FrameStep step, bool due) override {
    return step == engine::FrameStep::Update ? nullptr : LuaBehaviour::QueueFrameStep(step, due);
  }

 private:
  void OnPrepared();
  void ClearStatus();
  void Report();

  std::string currentSource_;
  bool videoStarted_ = false;
  std::uint64_t totalFrame_ = NO_CLIP;
  std::uint64_t currentFrame_ = 0;
  engine::lua::LuaFunction onProcessChanged_;
};
