/*
 * Plays a list of images by turning elapsed time into frame steps. OnUpdate gathers progress,
 * AdvanceFrame moves the index one step in the current direction, and EndOfPass decides whether to
 * finish, turn round or start again. ShowFrame then hands the chosen image to the base sprite.
 */
#include "worldmap/sequential_sprite.h"

#include <cmath>

#include "core/math_utils.h"
#include "platform/scene/type_registry.h"
#include "worldmap/sequential_sprite_random.h"

ENGINE_REGISTER_TYPE(SequentialSprite, "SequentialSprite", MySprite, )

void SequentialSprite::SetSynchronousUpdate(bool synchronous) {
  if (synchronous == _synchronousUpdate) return;
  // The step is registered only while the sprite is active. It must leave the list chosen by the
  // old flag, so the flag is assigned last.
  if (isActiveAndEnabled()) {
    UnregisterStep(_synchronousUpdate);
    RegisterStep(synchronous);
  }
  _synchronousUpdate = synchronous;
}

void SequentialSprite::Initiate(const std::vector<std::string>& names) {
  resMetas_ = ImageRes::Get(names);
  CommonSetUp();
}

void SequentialSprite::Initiate(const std::vector<ImageResPtr>& frames) {
  resMetas_ = frames;
  CommonSetUp();
}

void SequentialSprite::CommonSetUp() {
  if (frameIndex_ != 0) {
    frameIndex_ = 0;
    ShowFrame();
  }
  flipUpdateSize = false;
  progress_ = 0;
  animating_ = false;
  callbacks_.reset();
}

void SequentialSprite::ShowFrame() {
  // An index outside the frames, or an empty sequence, leaves the previous image in place.
  if (frameIndex_ < 0 || frameIndex_ >= static_cast<int>(resMetas_.size())) return;
  MySprite::SetRes(resMetas_[static_cast<std::size_t>(frameIndex_)]);
}

void SequentialSprite::SetFrame(int frameIndex) {
  if (frameIndex == frameIndex_) return;
  frameIndex_ = frameIndex;
  ShowFrame();
}

void SequentialSprite::Play() {
  revert_ = false;
  progress_ = 0;
  playedCount_ = 0;
  currentDelayF1_ = currentDelayF2_ = startDelay_ = currentDelay_ = 0;
  animating_ = true;
}

void SequentialSprite::RandomPlay() {
  const int frame = MathUtils::Random(static_cast<std::int32_t>(resMetas_.size()));
  SetFrame(frame);
  Play();
}

// The wait varies around the given delay: 10 gives 8 plus a random part from 0 to just under 4.
void SequentialSprite::SetStartDelay(float delay) {
  startDelay_ = delay;
  currentDelayF1_ = delay * 0.8f;
  currentDelayF2_ = delay * 0.4f;
  currentDelay_ = delay * 0.8f + SequentialSpriteRandom::Range(delay * 0.4f);
}

void SequentialSprite::Resume() {
  if (playedCount_ != playTotalCount_) animating_ = true;
}

void SequentialSprite::Stop() {
  animating_ = false;
  // Equal counts make Resume refuse, so a stopped run needs Play, whereas a paused one can go on.
  playedCount_ = playTotalCount_;
}

void SequentialSprite::OnUpdate(float deltaTime) {
  MySprite::OnUpdate(deltaTime);
  if (!animating_) return;
  if (frameIndex_ == 0 && currentDelay_ > 0) {
    currentDelay_ -= deltaTime;
    return;
  }
  progress_ += speed_ * deltaTime;
  if (progress_ >= 1) {
    // Only the fraction is kept, and one update moves at most one frame: speed 10 with a step of
    // 0.25 gives 2.5, so one advance and 0.5 left.
    progress_ -= std::trunc(progress_);
    AdvanceFrame();
  }
}

void SequentialSprite::AdvanceFrame() {
  if (revert_) {
    if (--frameIndex_ < 0) EndOfPass();
  } else {
    if (++frameIndex_ < static_cast<int>(resMetas_.size())) {
      if (callbacks_) callbacks_->TryCall(frameIndex_);
    } else {
      EndOfPass();
    }
  }
  if (animating_) ShowFrame();
}

void SequentialSprite::EndOfPass() {
  ++playedCount_;
  if (playTotalCount_ != -1 && playedCount_ >= playTotalCount_) {
    playedCount_ = playTotalCount_;
    animating_ = false;
    return;
  }
  // Each direction counts as a pass, and the end frames show twice: three frames run 0 1 2 2 1 0 0
  // 1 2.
  if (pingPong_) revert_ = !revert_;
  if (revert_) {
    frameIndex_ = static_cast<int>(resMetas_.size()) - 1;
  } else {
    currentDelay_ = currentDelayF1_ + SequentialSpriteRandom::Range(currentDelayF2_);
    frameIndex_ = 0;
    if (callbacks_) callbacks_->NewLoop();
  }
}
