#pragma once
// The director: plays a timeline asset on frame time.
//
// Play() builds the graph when there is none (each track's mixer, then its clips' playables, see
// timeline.h) and evaluates it at once at the current time without moving it; from then on the
// frame loop advances every playing director by the frame's scaled time and evaluates it, once per
// frame, after the frame tasks and before the after-frame step.
//
// One evaluation at director time T, moved by d since the last one: for every track, each clip
// whose range [start, end) holds T is active. A clip's playable keeps the clip's local time
// (T - start) and the one it had before: an active clip's previous evaluation, or T - d - start
// for a clip that has just become active. Entering the range raises OnBehaviourPlay, leaving it
// OnBehaviourPause; active clips then get PrepareFrame and ProcessFrame, their mixer weight 1
// (0 otherwise), and the mixer gets ProcessFrame with the track's bound object. Playables read
// Playing while the director plays and Paused otherwise (Evaluate() on a paused director still
// raises the notices, with the playables paused).
//
// At the timeline's end: None stops the director (time back to 0), Hold keeps the last time with
// the clips ending there still active, Loop wraps to the start. Pause() keeps the time and the
// graph; Stop() deactivates every active clip, tears the graph down and puts the time to 0.
// Main thread only.
#include <cstddef>
#include <map>
#include <memory>

#include "platform/media/playable.h"
#include "platform/media/timeline.h"
#include "platform/scene/component.h"

namespace engine {

enum class DirectorWrapMode { Hold, Loop, None };

class PlayableDirector : public Behaviour {
 public:
  PlayableDirector();
  ~PlayableDirector() override;

  std::shared_ptr<TimelineAsset> playableAsset;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  bool playOnAwake = true;  // plays when made, if it has an asset by then

  void Play();
  void Pause();
  void Stop();
  // Evaluates at the current time without moving it.
  void Evaluate();
  // Builds the graph anew (mixers first, so a track reads the bindings again).
  void RebuildGraph();

  double time() const { return time_; }
  // Moves the playhead; the next evaluation starts from there as a jump (no time passes).
  void set_time(double seconds);
  PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
  double duration() const { return playableAsset ? playableAsset->duration() : 0; }

  // The object bound to a track (null when none or destroyed).
  Object* GetGenericBinding(const TrackAsset* track) const;
  void SetGenericBinding(const TrackAsset* track, Object* value);

  // The graph (null before the first Play, Evaluate or RebuildGraph, and after Stop).
  PlayableGraph* graph() const { return graph_.get(); }
  // The mixer of the track of that index in the asset (null without a graph).
  Playable* mixer(int trackIndex) const;

  // Moves the clock of a playing director by `deltaSeconds` and evaluates it.
  void Advance(double deltaSeconds);
  // The frame loop's step: every playing director that is enabled on an active object.
  static void UpdateAll(double deltaSeconds);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct TrackPlayables {
    const TrackAsset* track = nullptr;
    Playable* mixer = nullptr;
    std::vector<bool> active;  // per clip
  };
  void Build();
  void EvaluateAt(double deltaSeconds);
  void Deactivate(const FrameData& info);

  std::unique_ptr<PlayableGraph> graph_;
  std::vector<TrackPlayables> tracks_;
  std::map<const TrackAsset*, Ref<Object>> bindings_;
  double time_ = 0;
  bool playing_ = false;
  bool jumped_ = false;
  std::size_t slot_ = 0;
};

}  // namespace engine
