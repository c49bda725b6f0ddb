#pragma once
// Legacy animation as state only: an Animation component holds clips by name, each with its play
// state (clock, speed, wrap mode), plays one of them, queues the next, and tells what plays.
//
//   animation->AddClip(std::make_shared<AnimationClip>("open", 0.5f, false), "open");
//   animation->Play("open");                               // stops the others (either play mode)
//   animation->PlayQueued("idle", QueueMode::CompleteOthers);  // starts once "open" has ended
//
// With playAutomatically, the default clip starts on the first step unless something plays by
// then. Nothing is posed. The frame loop steps every enabled Animation on an active object once per
// frame (deltaTime x the state's speed): a clip that wraps Once or by default (and does not loop)
// stops at its end, Loop and PingPong keep running, ClampForever holds the last frame and keeps
// playing. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/animator.h"
#include "platform/scene/component.h"

namespace engine {

// The engine's numbers for wrap modes, play modes and queue modes.
enum class AnimationWrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };
enum class QueueMode { CompleteOthers = 0, PlayNow = 2 };

class AnimationState {
 public:
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
  float time = 0;        // seconds into the clip
  bool enabled = false;  // playing
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;

  float length() const { return clip ? clip->length : 0; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  void set_normalizedTime(float t) { time = t * length(); }
};

class Animation : public Behaviour {
 public:
  Animation();
  ~Animation() override;
  std::string typeName() const override { return "Animation"; }

  std::shared_ptr<AnimationClip> clip;  // the default clip, played by Play() without a name
  bool playAutomatically = true;
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;  // for states that leave theirs at Default

  // Adds (or replaces) the state of that name for the clip.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state of that name, or null.
  AnimationState* operator[](std::string_view name);
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  // Starts the state from its beginning and stops the others (this layerless model treats both
  // play modes alike); false when there is no such state. Without a name: the default clip.
  bool Play(std::string_view name = {}, PlayMode mode = PlayMode::StopSameLayer);
  // PlayNow starts it at once; CompleteOthers once nothing else plays. A waiting play is a copy of
  // the state (its speed and wrap mode are its own), so the same clip can follow itself. Null when
  // there is no such state.
  AnimationState* PlayQueued(std::string_view name, QueueMode mode = QueueMode::CompleteOthers);
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  void Update(float deltaSeconds);
  // The frame loop's step: every Animation enabled on an active object.
  static void UpdateAll(float deltaSeconds);

 private:
  AnimationState* Find(std::string_view name) const;
  AnimationWrapMode WrapOf(const AnimationState& s) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<std::unique_ptr<AnimationState>> queued_;  // waiting copies, in order
  std::size_t slot_ = 0;
  bool stepped_ = false;  // the first step plays the default clip when asked to
};

}  // namespace engine
