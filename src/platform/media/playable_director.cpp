/*
 * Plays a timeline asset by mapping one clock onto clip and mixer nodes. Build makes a mixer for
 * each track and one input for each clip; Advance moves the clock and applies the end mode, and
 * EvaluateAt compares it with the clip ranges, sends enter and leave notices and processes active
 * clips before their mixer. Play, Evaluate and Advance build the graph when there is none. Notices
 * can call back into the director, so the walks check after each one that their graph still
 * stands.
 */
#include "platform/media/playable_director.h"

#include <cmath>
#include <utility>

#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

std::vector<PlayableDirector*>& directors() {
  static std::vector<PlayableDirector*> list;
  return list;
}

}  // namespace

PlayableDirector::PlayableDirector() {
  slot_ = directors().size();
  directors().push_back(this);
}

PlayableDirector::~PlayableDirector() {
  auto& list = directors();
  list[slot_] = list.back();
  list[slot_]->slot_ = slot_;
  list.pop_back();
}

void PlayableDirector::Awake() {
  if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::OnDestroy() {
  // The graph pointer is already null while the notices run, so mixer() returns null to a
  // behaviour that asks for it.
  graph_.reset();  // destroy notices while the director still exists
  tracks_.clear();
}

Object* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  auto it = bindings_.find(track);
  return it == bindings_.end() ? nullptr : it->second.get();
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, Object* value) { bindings_[track] = value; }

Playable* PlayableDirector::mixer(int trackIndex) const {
  if (!graph_ || trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[trackIndex].mixer;
}

void PlayableDirector::Build() {
  graph_ = std::make_unique<PlayableGraph>();
  tracks_.clear();
  if (!playableAsset) return;
  for (const auto& track : playableAsset->tracks) {
    if (!track) continue;
    const int count = static_cast<int>(track->clips.size());
    TrackPlayables t;
    t.track = track.get();
    t.mixer = track->CreateTrackMixer(*graph_, gameObject(), count);
    if (t.mixer == nullptr) t.mixer = graph_->Create(nullptr, count);
    for (int i = 0; i < count; ++i) {
      const TimelineClip& clip = track->clips[i];
      Playable* p = clip.asset ? clip.asset->CreatePlayable(*graph_, gameObject()) : nullptr;
      // Clips without a playable still get an empty one, so clip, input and active flag share the
      // same index and GetInput(i) gives a node for each built clip.
      t.mixer->ConnectInput(i, p != nullptr ? p : graph_->Create(nullptr), 0);
    }
    t.active.assign(count, false);
    tracks_.push_back(std::move(t));
  }
}

void PlayableDirector::RebuildGraph() {
  const bool had = graph_ != nullptr;
  if (had) Deactivate(FrameData{graph_->frameId(), 0, 0});
  graph_.reset();
  Build();
  // The new graph starts with no active clips; the next evaluation enters those in range with a
  // delta of 0.
  jumped_ = true;
}

void PlayableDirector::Play() {
  if (!graph_) Build();
  playing_ = true;
  // Evaluated at once, so clips under the current time are entered before the next frame. After
  // Pause, this resumes from the time kept.
  EvaluateAt(0);
}

// Sends no notice: active clips stay entered and keep their weights.
void PlayableDirector::Pause() { playing_ = false; }

void PlayableDirector::Stop() {
  playing_ = false;
  if (graph_) {
    // Must come before the graph is freed, so that active behaviours hear the pause first and the
    // destroy notice after it.
    Deactivate(FrameData{graph_->frameId(), 0, 0});
    graph_.reset();
  }
  tracks_.clear();
  time_ = 0;
}

void PlayableDirector::Evaluate() {
  if (!graph_) Build();
  EvaluateAt(0);
}

void PlayableDirector::set_time(double seconds) {
  time_ = seconds;
  // The next evaluation reports a delta of 0, so the jump is not taken for elapsed time.
  jumped_ = true;
}

void PlayableDirector::Deactivate(const FrameData& info) {
  const Ref<PlayableDirector> self(this);
  PlayableGraph* graph = graph_.get();
  for (TrackPlayables& t : tracks_) {
    for (int i = 0; i < static_cast<int>(t.active.size()); ++i) {
      if (!t.active[i]) continue;
      // Cleared before the notice, so a call back into the director does not pause the same clip
      // twice.
      t.active[i] = false;
      Playable* p = t.mixer->GetInput(i);
      p->Pause();
      t.mixer->SetInputWeight(i, 0);
      p->behaviour()->OnBehaviourPause(*p, info);
      if (!self || graph_.get() != graph) return;
    }
  }
}

void PlayableDirector::EvaluateAt(double deltaSeconds) {
  if (!graph_) return;
  const double delta = std::exchange(jumped_, false) ? 0 : deltaSeconds;
  const double t = time_;
  const double end = duration();
  const bool holding = extrapolationMode == DirectorWrapMode::Hold && t >= end;
  const std::uint64_t frameId = graph_->NextFrameId();
  // A behaviour may stop, rebuild or destroy the director while it hears a notice; the walk
  // ends then, as the graph it was walking is gone.
  const Ref<PlayableDirector> self(this);
  PlayableGraph* graph = graph_.get();
  auto gone = [&] { return !self || graph_.get() != graph; };
  for (std::size_t k = 0; k < tracks_.size(); ++k) {
    TrackPlayables& track = tracks_[k];
    Object* binding = GetGenericBinding(track.track);
    const auto& clips = track.track->clips;
    // Both sizes limit the loop because the asset's clip list may have changed since Build; added
    // clips wait for RebuildGraph.
    for (int i = 0; i < static_cast<int>(track.active.size()) && i < static_cast<int>(clips.size()); ++i) {
      const TimelineClip& clip = clips[i];
      Playable* p = track.mixer->GetInput(i);
      // A clip's end is exclusive. With a clip from 2 to 5 on a timeline of 5 s, time 5 is
      // outside, but under Hold it stays active because it reaches the timeline's end.
      const bool inRange = t >= clip.start && (t < clip.end() || (holding && clip.end() >= end));
      if (!inRange) {
        if (!track.active[i]) continue;
        track.active[i] = false;
        p->Pause();
        track.mixer->SetInputWeight(i, 0);
        p->behaviour()->OnBehaviourPause(*p, FrameData{frameId, delta, 0});
        if (gone()) return;
        continue;
      }
      const double local = t - clip.start;
      const bool entering = !track.active[i];
      if (entering) {
        // The previous time is worked out, since the clip's old clock is stale. A clip starting at
        // 2, entered at 2.1 with a delta of 0.25, gets -0.15 and 0.1, so its start lies between
        // the two.
        p->SetTimes(local - delta, local);
      } else {
        p->SetTime(local);
      }
      if (playing_) {
        p->Play();
      } else {
        p->Pause();
      }
      track.active[i] = true;
      track.mixer->SetInputWeight(i, 1);
      const FrameData info{frameId, delta, 1};
      if (entering) {
        p->behaviour()->OnBehaviourPlay(*p, info);
        if (gone()) return;
      }
      p->behaviour()->PrepareFrame(*p, info);
      if (gone()) return;
      p->behaviour()->ProcessFrame(*p, info, binding);
      if (gone()) return;
    }
    Playable* m = track.mixer;
    // The mixer runs after its clips, so it reads this evaluation's weights; its clock is timeline
    // time, not clip time.
    m->SetTime(t);
    if (playing_) {
      m->Play();
    } else {
      m->Pause();
    }
    const FrameData info{frameId, delta, 1};
    m->behaviour()->PrepareFrame(*m, info);
    if (gone()) return;
    m->behaviour()->ProcessFrame(*m, info, GetGenericBinding(track.track));
    if (gone()) return;
  }
}

void PlayableDirector::Advance(double deltaSeconds) {
  if (!playing_) return;
  if (!graph_) Build();
  const double end = duration();
  double next = time_ + deltaSeconds;
  if (next >= end) {
    switch (extrapolationMode) {
      case DirectorWrapMode::None:
        // The last evaluation happens exactly at the end, where clips ending there are out of
        // range and hear their pause before Stop.
        time_ = end;
        EvaluateAt(deltaSeconds);
        if (playing_) Stop();
        return;
      case DirectorWrapMode::Hold: next = end; break;
      // From 4.75 with a step of 0.5 on 5 s, the clock lands on 0.25. A clip in range both before
      // and after the wrap is not entered again. The test on end avoids a division by zero in
      // fmod.
      case DirectorWrapMode::Loop: next = end > 0 ? std::fmod(next, end) : 0; break;
    }
  }
  time_ = next;
  EvaluateAt(deltaSeconds);
}

void PlayableDirector::UpdateAll(double deltaSeconds) {
  // Works on a copy, because behaviours may create or destroy directors during the loop and so
  // change the shared list.
  std::vector<Ref<PlayableDirector>> list(directors().begin(), directors().end());
  for (const Ref<PlayableDirector>& d : list)
    if (d && d->playing_ && d->isActiveAndEnabled()) d->Advance(deltaSeconds);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::PlayableDirector, "PlayableDirector", engine::Behaviour,
                     .Field("playOnAwake", &engine::PlayableDirector::playOnAwake)
                         .Field("extrapolationMode", &engine::PlayableDirector::extrapolationMode))
