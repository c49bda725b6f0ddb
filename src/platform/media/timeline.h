#pragma once
// Timeline assets: a timeline holds tracks, a track holds clips (start and end in seconds, and the
// clip asset that makes the clip's playable). When the director builds its graph, each track
// first makes its mixer, with one input per clip, and then each clip asset makes its playable,
// which becomes the mixer's input of the clip's index. A subclass that must see the director's
// bindings before its clips' playables exist does that in CreateTrackMixer.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/playable.h"
#include "platform/scene/object.h"

namespace engine {

class GameObject;

// A clip's asset: what the clip does.
class PlayableAsset : public Object {
 public:
  std::string typeName() const override { return "PlayableAsset"; }
  // The clip's playable in `graph`; `owner` is the director's object. Default: one that does
  // nothing.
  virtual Playable* CreatePlayable(PlayableGraph& graph, GameObject* owner);
};

struct TimelineClip {
  double start = 0;     // seconds on the timeline
  double duration = 0;  // seconds
  std::shared_ptr<PlayableAsset> asset;
  std::string displayName;
  double end() const { return start + duration; }
};

class TrackAsset : public Object {
 public:
  std::string typeName() const override { return "TrackAsset"; }
  std::vector<TimelineClip> clips;
  TimelineClip& AddClip(double start, double duration, std::shared_ptr<PlayableAsset> asset);
  // The track's mixer with `inputCount` inputs; `owner` is the director's object. Default: a mixer
  // that does nothing.
  virtual Playable* CreateTrackMixer(PlayableGraph& graph, GameObject* owner, int inputCount);
};

class TimelineAsset : public Object {
 public:
  std::string typeName() const override { return "TimelineAsset"; }
  std::vector<std::shared_ptr<TrackAsset>> tracks;
  // The latest clip end (0 without clips).
  double duration() const;
};

}  // namespace engine
