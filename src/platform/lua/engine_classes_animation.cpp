// Legacy animation for scripts: the Animation component (play, queue, stop, what plays, its clips
// by name as states), animation clips (length, frame rate, looping) and animation states (clock,
// speed, wrap mode). A state is reached through its component and fails once that is gone. Play
// and queue modes, and wrap modes, are the numbers of engine.PlayMode, engine.QueueMode and
// engine.WrapMode.
#include <lua.hpp>
#include <memory>

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/media/animation.h"

namespace engine::lua {

namespace {

// A state as the scripts hold it: its component (by instance id) and its name, looked up on each
// use so that a removed clip or a destroyed component reads as an error, never as freed memory.
struct StateView {
  // May dangle once the component is destroyed, so it is only compared until Live() has confirmed
  // it.
  Animation* animation = nullptr;
  // Taken when the view is made; it tells the original component from a later one that happens to
  // get the same address.
  int id = 0;
  std::string name;

  AnimationState& Live() const {
    // The id is looked up first and its result compared with the stored pointer, so a destroyed
    // component is detected without touching its memory.
    if (animation == nullptr || engine::Object::FindByInstanceID(id) != animation)
      throw std::runtime_error("the animation of state '" + name + "' has been destroyed");
    // The lookup goes by name on each call, so if a clip is removed and another is added under the
    // same name, an old view then works on the new state.
    AnimationState* state = (*animation)[name];
    if (state == nullptr) throw std::runtime_error("the animation has no clip '" + name + "' any more");
    return *state;
  }
};

// Wraps a state for the script as component, id and name instead of handing out the AnimationState
// pointer, which the component may drop later. Scripts get nil for a null state, so they can test
// the result of PlayQueued or GetState.
int PushState(CallContext& c, Animation& animation, const AnimationState* state) {
  if (state == nullptr) {
    lua_pushnil(c.state());
    return 1;
  }
  auto view = std::make_shared<StateView>();
  view->animation = &animation;
  view->id = animation.GetInstanceID();
  view->name = state->name;
  return c.PushOwned(std::move(view));
}

// A clip the script holds (made by its constructor), or one the component already has.
std::shared_ptr<AnimationClip> ClipArg(CallContext& c, int index, const Animation& owner) {
  // The component stores clips as shared_ptr, so a bare pointer is not enough here. A clip the
  // script shares in ownership is used directly.
  if (std::shared_ptr<AnimationClip> held = c.SharedObject<AnimationClip>(index)) return held;
  const AnimationClip* clip = c.Object<AnimationClip>(index);
  if (clip != nullptr) {
    // For a clip known only by address, the owning pointer is borrowed from this component: its
    // default clip first, then the clips of its states. A clip found in neither ends in the
    // argument error below.
    if (owner.clip.get() == clip) return owner.clip;
    for (const auto& state : owner.states())
      if (state->clip.get() == clip) return state->clip;
  }
  throw std::runtime_error("bad argument #" + std::to_string(index) + " (engine.AnimationClip expected)");
}

// --- Animation ---

int AnimPlay(CallContext& c) {
  // Both arguments are optional: Play() passes an empty name and StopSameLayer, and Play("run")
  // changes only the name.
  const std::string name = c.IsNil(2) ? std::string() : c.String(2);
  const auto mode = c.IsNil(3) ? PlayMode::StopSameLayer : static_cast<PlayMode>(c.Integer(3));
  return c.Push(c.Self<Animation>().Play(name, mode));
}
// Unlike in Play, the clip name is read without a nil default. The view takes its name from the
// returned state, not from the argument.
int AnimPlayQueued(CallContext& c) {
  Animation& animation = c.Self<Animation>();
  const auto mode = c.IsNil(3) ? QueueMode::CompleteOthers : static_cast<QueueMode>(c.Integer(3));
  return PushState(c, animation, animation.PlayQueued(c.String(2), mode));
}
// Stop() and Stop(nil) take the overload without a name, Stop("run") the one for a single clip.
int AnimStop(CallContext& c) {
  if (c.IsNil(2)) c.Self<Animation>().Stop();
  else c.Self<Animation>().Stop(c.String(2));
  return 0;
}
int AnimIsPlaying(CallContext& c) { return c.Push(c.Self<Animation>().IsPlaying(c.String(2))); }
int AnimAnyPlaying(CallContext& c) { return c.Push(c.Self<Animation>().isPlaying()); }
int AnimAddClip(CallContext& c) {
  Animation& animation = c.Self<Animation>();
  animation.AddClip(ClipArg(c, 2, animation), c.String(3));
  return 0;
}
int AnimRemoveClip(CallContext& c) {
  c.Self<Animation>().RemoveClip(c.String(2));
  return 0;
}
int AnimClipCount(CallContext& c) { return c.Push(c.Self<Animation>().GetClipCount()); }
// GetState(name): the clip's state, nil when there is none (the engine's indexer).
int AnimGetState(CallContext& c) {
  Animation& animation = c.Self<Animation>();
  return PushState(c, animation, animation[c.String(2)]);
}
int AnimClip(CallContext& c) {
  PushEngineObject(c.state(), c.Self<Animation>().clip.get());
  return 1;
}
int AnimSetClip(CallContext& c) {
  Animation& animation = c.Self<Animation>();
  // Assigning nil clears the default clip; any other value has to pass ClipArg, which throws
  // before the old clip is replaced.
  animation.clip = c.IsNil(2) ? nullptr : ClipArg(c, 2, animation);
  return 0;
}
int AnimWrapMode(CallContext& c) { return c.Push(static_cast<int>(c.Self<Animation>().wrapMode)); }
int AnimSetWrapMode(CallContext& c) {
  c.Self<Animation>().wrapMode = static_cast<AnimationWrapMode>(c.Integer(2));
  return 0;
}

// --- AnimationClip ---

// AnimationClip(name, length, loop): a clip made by a script (it holds no curves).
int NewClip(CallContext& c) {
  // A constructor call has no object in front, so arguments count from 1 here and not from 2.
  // AnimationClip("idle") gives length 0 and no looping; AnimationClip("walk", 1.5, true) sets all
  // three.
  auto clip = std::make_shared<AnimationClip>(c.IsNil(1) ? std::string() : c.String(1),
                                              c.IsNil(2) ? 0.0f : static_cast<float>(c.Number(2)),
                                              c.IsNil(3) ? false : c.Bool(3));
  PushOwnedEngineObject(c.state(), std::move(clip));
  return 1;
}
// Derived from the loop flag, so a clip reports only Loop or Once. Neither this property nor
// isLooping has a setter: a script chooses looping when it constructs the clip.
int ClipWrapMode(CallContext& c) {
  return c.Push(
      static_cast<int>(c.Self<AnimationClip>().loop ? AnimationWrapMode::Loop : AnimationWrapMode::Once));
}

// --- AnimationState ---

int StateName(CallContext& c) { return c.Push(c.Self<StateView>().name); }
int StateTime(CallContext& c) { return c.Push(static_cast<double>(c.Self<StateView>().Live().time)); }
int StateSetTime(CallContext& c) {
  c.Self<StateView>().Live().time = static_cast<float>(c.Number(2));
  return 0;
}
int StateNormalized(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<StateView>().Live().normalizedTime()));
}
// Goes through the state's setter because normalized time is not a plain field like time or speed.
int StateSetNormalized(CallContext& c) {
  c.Self<StateView>().Live().set_normalizedTime(static_cast<float>(c.Number(2)));
  return 0;
}
int StateSpeed(CallContext& c) { return c.Push(static_cast<double>(c.Self<StateView>().Live().speed)); }
int StateSetSpeed(CallContext& c) {
  c.Self<StateView>().Live().speed = static_cast<float>(c.Number(2));
  return 0;
}
int StateLength(CallContext& c) { return c.Push(static_cast<double>(c.Self<StateView>().Live().length())); }
int StateEnabled(CallContext& c) { return c.Push(c.Self<StateView>().Live().enabled); }
int StateSetEnabled(CallContext& c) {
  c.Self<StateView>().Live().enabled = c.Bool(2);
  return 0;
}
int StateWrapMode(CallContext& c) { return c.Push(static_cast<int>(c.Self<StateView>().Live().wrapMode)); }
int StateSetWrapMode(CallContext& c) {
  c.Self<StateView>().Live().wrapMode = static_cast<AnimationWrapMode>(c.Integer(2));
  return 0;
}
int StateClip(CallContext& c) {
  PushEngineObject(c.state(), c.Self<StateView>().Live().clip.get());
  return 1;
}

}  // namespace

void RegisterEngineAnimation(ClassRegistry& r) {
  EngineClass<Animation>(r, "engine.Animation")
      .Base<Behaviour>()
      .Method("Play", &AnimPlay)
      .Method("PlayQueued", &AnimPlayQueued)
      .Method("Stop", &AnimStop)
      .Method("IsPlaying", &AnimIsPlaying)
      .Property("isPlaying", &AnimAnyPlaying)
      .Method("AddClip", &AnimAddClip)
      .Method("RemoveClip", &AnimRemoveClip)
      .Method("GetClipCount", &AnimClipCount)
      .Method("GetState", &AnimGetState)
      .Property("clip", &AnimClip, &AnimSetClip)
      .Property("playAutomatically", &Get<&Animation::playAutomatically>, &Set<&Animation::playAutomatically>)
      .Property("wrapMode", &AnimWrapMode, &AnimSetWrapMode);
}

// Length, frame rate and the legacy flag can be written on a clip from either source, and a
// component sharing that clip sees the change, as both refer to one object.
void RegisterEngineAnimationClip(ClassRegistry& r) {
  EngineClass<AnimationClip>(r, "engine.AnimationClip")
      .Base<engine::Object>()
      .Constructor(&NewClip)
      .Property("length", &Get<&AnimationClip::length>, &Set<&AnimationClip::length>)
      .Property("frameRate", &Get<&AnimationClip::frameRate>, &Set<&AnimationClip::frameRate>)
      .Property("legacy", &Get<&AnimationClip::legacy>, &Set<&AnimationClip::legacy>)
      .Property("isLooping", &Get<&AnimationClip::loop>)
      .Property("wrapMode", &ClipWrapMode);
}

// Registered with r.Class and no base, because the script holds a StateView, a plain struct and
// not an engine::Object. Members inherited from engine.Object are therefore not available on a
// state.
void RegisterEngineAnimationState(ClassRegistry& r) {
  r.Class<StateView>("engine.AnimationState")
      .Property("name", &StateName)
      .Property("time", &StateTime, &StateSetTime)
      .Property("normalizedTime", &StateNormalized, &StateSetNormalized)
      .Property("speed", &StateSpeed, &StateSetSpeed)
      .Property("length", &StateLength)
      .Property("enabled", &StateEnabled, &StateSetEnabled)
      .Property("wrapMode", &StateWrapMode, &StateSetWrapMode)
      .Property("clip", &StateClip);
}

}  // namespace engine::lua
