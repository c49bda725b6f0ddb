/*
 * Runs playback clocks for named clips and hands over to queued plays. Play and Stop only switch
 * flags and clocks on the states; Update, driven by UpdateAll, moves those clocks, ends finished
 * states and starts the next waiting copy. Play clears the queue through Stop, so a chain is built
 * by calling Play first and PlayQueued after it.
 */
#include "platform/media/animation.h"

#include <algorithm>

#include "platform/scene/type_registry.h"

namespace engine {

namespace {

std::vector<Animation*>& animations() {
  static std::vector<Animation*> list;
  return list;
}

}  // namespace

Animation::Animation() {
  slot_ = animations().size();
  animations().push_back(this);
}

Animation::~Animation() {
  auto& list = animations();
  // The last entry fills the gap, and the moved component must learn its new slot, or its own
  // destructor would later remove the wrong entry.
  list[slot_] = list.back();
  list[slot_]->slot_ = slot_;
  list.pop_back();
}

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

AnimationState* Animation::operator[](std::string_view name) { return Find(name); }

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, std::string name) {
  if (newClip == nullptr) return;
  if (AnimationState* existing = Find(name)) {
    // Only the clip changes: clock, speed and enabled flag stay, so a playing state carries on
    // from the same time.
    existing->clip = std::move(newClip);
    return;
  }
  auto state = std::make_unique<AnimationState>();
  state->name = std::move(name);
  state->clip = std::move(newClip);
  states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const auto& s) { return s->name == name; });
  std::erase_if(queued_, [&](const auto& s) { return s->name == name; });
}

bool Animation::Play(std::string_view name, PlayMode) {
  // Set even when the play fails, so a call with an unknown name before the first step also
  // cancels the automatic start.
  stepped_ = true;
  if (name.empty()) {
    if (clip == nullptr) return false;
    if (Find(clip->name()) == nullptr) AddClip(clip, clip->name());
    name = clip->name();
  }
  AnimationState* target = Find(name);
  if (target == nullptr) return false;
  Stop();
  target->time = 0;
  target->enabled = true;
  return true;
}

AnimationState* Animation::PlayQueued(std::string_view name, QueueMode mode) {
  AnimationState* source = Find(name);
  if (source == nullptr) return nullptr;
  if (mode == QueueMode::PlayNow || !isPlaying()) {
    Play(name);
    return source;
  }
  auto copy = std::make_unique<AnimationState>(*source);
  copy->time = 0;
  copy->enabled = false;
  queued_.push_back(std::move(copy));
  // This pointer is good only until the copy is started or dropped from the queue.
  return queued_.back().get();
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
  queued_.clear();
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = Find(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s != nullptr && s->enabled;
}

AnimationWrapMode Animation::WrapOf(const AnimationState& s) const {
  AnimationWrapMode mode = s.wrapMode != AnimationWrapMode::Default ? s.wrapMode : wrapMode;
  // The clip's own loop flag counts last: a looping clip on a component set to Once still ends.
  if (mode == AnimationWrapMode::Default && s.clip && s.clip->loop) mode = AnimationWrapMode::Loop;
  return mode;
}

void Animation::Update(float deltaSeconds) {
  if (!stepped_) {
    stepped_ = true;
    if (playAutomatically && clip != nullptr && !isPlaying()) Play();
  }
  bool ended = false;
  for (auto& s : states_) {
    if (!s->enabled) continue;
    s->time += deltaSeconds * s->speed;
    const float length = s->length();
    switch (WrapOf(*s)) {
      case AnimationWrapMode::Loop:
      case AnimationWrapMode::PingPong: break;  // the clock keeps running past the clip's length
      case AnimationWrapMode::ClampForever: s->time = std::min(s->time, length); break;
      default:
        // At 0.48 s of a 0.5 s clip, a step of 0.04 reaches 0.52 and ends it; the extra 0.02 is
        // not passed to the next play.
        if (s->time >= length) {
          s->enabled = false;
          s->time = 0;
          ended = true;
        }
    }
  }
  // The next queued play starts once nothing plays any more.
  if ((ended || !queued_.empty()) && !isPlaying() && !queued_.empty()) {
    // Calling Play here would clear the rest of the queue through Stop. Only speed and wrap mode
    // come from the copy; the clip is the one the named state holds now.
    std::unique_ptr<AnimationState> next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    if (AnimationState* target = Find(next->name)) {
      target->speed = next->speed;
      target->wrapMode = next->wrapMode;
      target->time = 0;
      target->enabled = true;
    }
  }
}

void Animation::UpdateAll(float deltaSeconds) {
  std::vector<Ref<Animation>> list(animations().begin(), animations().end());
  for (const Ref<Animation>& a : list)
    if (a && a->isActiveAndEnabled()) a->Update(deltaSeconds);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Animation, "Animation", engine::Behaviour,
                     .Field("playAutomatically", &engine::Animation::playAutomatically))
