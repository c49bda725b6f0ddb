/*
 * Supplies the do-nothing playables used when a clip or track asset overrides nothing, and works
 * out a timeline's length from its clips on each call.
 */
#include "platform/media/timeline.h"

#include <algorithm>
#include <utility>

namespace engine {

Playable* PlayableAsset::CreatePlayable(PlayableGraph& graph, GameObject* owner) {
  (void)owner;
  return graph.Create(nullptr);
}

// The reference points into `clips`, so adding another clip may invalidate it.
TimelineClip& TrackAsset::AddClip(double start, double duration, std::shared_ptr<PlayableAsset> asset) {
  clips.push_back({start, duration, std::move(asset), {}});
  return clips.back();
}

Playable* TrackAsset::CreateTrackMixer(PlayableGraph& graph, GameObject* owner, int inputCount) {
  (void)owner;
  return graph.Create(nullptr, inputCount);
}

double TimelineAsset::duration() const {
  double end = 0;
  for (const auto& track : tracks)
    if (track)
      for (const TimelineClip& clip : track->clips) end = std::max(end, clip.end());
  return end;
}

}  // namespace engine
