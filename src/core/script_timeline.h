#pragma once
// Timeline clips that call a script function when they start playing. A track of these clips is
// bound to a script host (LuaBehaviourBase); each time the director builds the track's mixer, every
// clip of the track takes that host as its target. When a clip's playable becomes active it calls
// the clip's `MethodName` on the target's module, with no arguments, but only when the playable is
// playing, time has moved for it (its previous and current times differ), the target is alive and
// the name is not empty: a clip entered while the director is paused, or evaluated without time
// passing, calls nothing.
#include <string>

#include "core/lua_behaviour_base.h"
#include "platform/media/playable.h"
#include "platform/media/timeline.h"

namespace ScriptTimeline {

// The clip asset.
class LuaBehaviour : public engine::PlayableAsset {
 public:
  engine::Ref<LuaBehaviourBase> TargetBehaviour;
  std::string MethodName;
  // A playable of LuaBehaviourData carrying the target and the name. A missing target or name is
  // written to the engine log; the playable is made all the same.
  engine::Playable* CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

// The clip's playable behaviour.
class LuaBehaviourData : public engine::PlayableBehaviour {
 public:
  engine::Ref<LuaBehaviourBase> TargetBehaviour;
  std::string MethodName;
  void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

// The track's mixer behaviour: adds nothing.
class LuaBehaviourMixer : public engine::PlayableBehaviour {};

// The track: its binding is a script host.
class LuaBehaviourTrack : public engine::TrackAsset {
 public:
  engine::Playable* CreateTrackMixer(engine::PlayableGraph& graph, engine::GameObject* owner,
                                     int inputCount) override;
};

}  // namespace ScriptTimeline
