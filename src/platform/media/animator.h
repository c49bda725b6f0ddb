#pragma once
// Animation as state only: nothing is posed, but an animator keeps which state plays, its clock
// and its speed, and raises the clip's animation events as its clock passes them.
//
//   auto clip = std::make_shared<AnimationClip>("walk", 1.0f, true);
//   clip->events.push_back({0.5f, "OnAnimCallback", Value(7)});
//   auto controller = std::make_shared<AnimatorController>();
//   controller->AddState("Walk", clip);
//   animator->controller = controller;
//   animator->Play("Walk");  // each frame the clock runs by deltaTime x speed x the state's speed
//
// An event is a message by name to the animator's object (SendMessage with its one argument, a
// receiver required: a miss is logged). While the clock moves forward, an event fires in the frame
// its time is reached: times in (previous, now], and the clip's start on the first step of a play.
// A looping clip wraps and fires again on every pass; a clip that does not loop holds its last
// frame. A clock standing still or running backwards fires nothing.
//
// The frame loop steps every enabled animator on an active object once per frame, after the frame
// tasks and before the after-frame step. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/value.h"

namespace engine {

struct AnimationEvent {
  float time = 0;            // seconds into the clip
  std::string functionName;  // method called on the object
  Value argument;            // none, an integer, a float or a string
};

class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  AnimationClip(std::string clipName, float length, bool loop) : length(length), loop(loop) {
    set_name(std::move(clipName));
  }
  std::string typeName() const override { return "AnimationClip"; }

  float length = 0;  // seconds
  float frameRate = 30;
  bool loop = false;
  bool legacy = false;
  std::vector<AnimationEvent> events;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be none: a state without motion
  float speed = 1;
};

// The states an animator can play, by name (compared exactly).
class AnimatorController : public Object {
 public:
  std::string typeName() const override { return "AnimatorController"; }
  AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1);
  const AnimatorState* FindState(std::string_view name) const;
  std::vector<AnimatorState> states;  // the first one plays when the animator starts
};

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  std::shared_ptr<AnimatorController> controller;
  float speed = 1;

  // Starts the state from `normalizedTime` (a fraction of its clip's length). A name the
  // controller does not have logs a warning and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  bool HasState(std::string_view stateName) const;

  // Without a Play, the controller's first state starts on the first step.
  // The state playing ("" before any), its clock in seconds and as a fraction of the clip.
  const std::string& currentStateName() const { return state_; }
  float time() const { return time_; }
  float normalizedTime() const;

  // Moves the clock by `deltaSeconds` x speed and fires the events passed (what the frame loop
  // does each frame).
  void Update(float deltaSeconds);

  // The frame loop's step: every animator that is enabled on an active object.
  static void UpdateAll(float deltaSeconds);

 private:
  const AnimatorState* current() const;
  void FireBetween(const AnimationClip& clip, float from, float to, bool includeFrom);

  std::string state_;
  float time_ = 0;
  bool fresh_ = false;  // the next step is the first of this play
  std::size_t slot_ = 0;
};

}  // namespace engine
