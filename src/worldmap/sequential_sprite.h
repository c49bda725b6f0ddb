/*
 * Holds the playback state that OnUpdate advances. Initiate supplies the frames and rewinds, the
 * setters choose speed, direction and pass count, and Play starts the run. Play also clears the
 * delay and the reverse flag, so SetStartDelay and set_Revert have to follow it to take effect.
 */
#pragma once
// A map sprite that steps through a sequence of images at a set speed: once, a given number of
// times or for ever; forward, backward or back and forth; with a randomised delay before each
// forward pass, and per-frame callbacks of the current animation.
#include <memory>
#include <string>
#include <vector>

#include "core/frame_callbacks.h"
#include "worldmap/my_sprite.h"

class SequentialSprite : public MySprite {
 public:
  std::string typeName() const override { return "SequentialSprite"; }

  bool SynchronousUpdate() const override { return _synchronousUpdate; }
  void SetSynchronousUpdate(bool synchronous);
  void Initiate(const std::vector<std::string>& names);
  void Initiate(const std::vector<ImageResPtr>& frames);
  // Swaps the frames and nothing else, so a running animation goes on from its index and shows the
  // new set at its next step.
  void SetRes(const std::vector<ImageResPtr>& frames) { resMetas_ = frames; }
  using MySprite::SetRes;
  void SetCallbacks(std::shared_ptr<FrameCallbacks> callbacks) { callbacks_ = std::move(callbacks); }
  void SetFrame(int frameIndex);
  void Play();
  void RandomPlay();
  void SetStartDelay(float delay);
  void Resume();
  void Pause() { animating_ = false; }
  void Stop();
  float FrameDuration() const { return 1 / speed_; }
  void set_FrameDuration(float value) { speed_ = 1 / value; }
  bool PingPong() const { return pingPong_; }
  void set_PingPong(bool value) { pingPong_ = value; }
  bool Revert() const { return revert_; }
  void set_Revert(bool value) { revert_ = value; }
  bool Loop() const { return playTotalCount_ == -1; }
  // Turning looping off sets a single pass; an earlier count is not restored.
  void set_Loop(bool value) { playTotalCount_ = value ? -1 : 1; }
  int TotalCount() const { return playTotalCount_; }
  void set_TotalCount(int value) { playTotalCount_ = value; }
  bool IsAnimating() const { return animating_; }
  // Judged by the pass counts and not by animating_, so a run paused midway does not read as
  // stopped.
  bool IsStoped() const { return playedCount_ == playTotalCount_; }

  void OnUpdate(float deltaTime) override;

  int frameIndex() const { return frameIndex_; }
  float speed() const { return speed_; }
  void set_speed(float value) { speed_ = value; }
  float currentDelay() const { return currentDelay_; }
  const std::vector<ImageResPtr>& frames() const { return resMetas_; }
  const std::shared_ptr<FrameCallbacks>& callbacks() const { return callbacks_; }

 private:
  void CommonSetUp();
  void ShowFrame();
  void AdvanceFrame();
  void EndOfPass();

  bool _synchronousUpdate = true;
  std::shared_ptr<FrameCallbacks> callbacks_;
  bool animating_ = false;
  // Starts at -1 so that the first Initiate sees a change and shows frame 0.
  int frameIndex_ = -1;
  float speed_ = 10;
  // Part of the current frame already elapsed; a step is due at 1.
  float progress_ = 0;
  int playedCount_ = 0;
  bool revert_ = false;
  bool pingPong_ = false;
  int playTotalCount_ = 1;
  float startDelay_ = 0;
  float currentDelay_ = 0;
  // The fixed part (0.8 of the delay) and the random span (0.4 of it), kept so that EndOfPass can
  // draw a new wait for each later forward pass.
  float currentDelayF1_ = 0;
  float currentDelayF2_ = 0;
  std::vector<ImageResPtr> resMetas_;
};
