#include "platform/media/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

std::vector<Animator*>& animators() {
  static std::vector<Animator*> list;
  return list;
}

}  // namespace

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip,
                                            float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  return states.back();
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

Animator::Animator() {
  slot_ = animators().size();
  animators().push_back(this);
}

Animator::~Animator() {
  auto& list = animators();
  list[slot_] = list.back();
  list[slot_]->slot_ = slot_;
  list.pop_back();
}

bool Animator::HasState(std::string_view stateName) const {
  return controller && controller->FindState(stateName) != nullptr;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const AnimatorState* s = controller ? controller->FindState(stateName) : nullptr;
  if (s == nullptr) {
    Debug::LogWarning("Animator.Play: State could not be found: " + std::string(stateName), name());
    return;
  }
  state_ = s->name;
  const float length = s->clip ? s->clip->length : 0;
  time_ = length > 0 ? normalizedTime * length : 0;
  fresh_ = true;
}

const AnimatorState* Animator::current() const {
  return controller && !state_.empty() ? controller->FindState(state_) : nullptr;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = current();
  if (s == nullptr || !s->clip || s->clip->length <= 0) return 0;
  return time_ / s->clip->length;
}

void Animator::FireBetween(const AnimationClip& clip, float from, float to, bool includeFrom) {
  // A copy: a receiver may change the clip's events, or this animator, while they fire.
  const std::vector<AnimationEvent> events = clip.events;
  const Ref<Animator> self(this);
  for (const AnimationEvent& e : events) {
    const bool passed = (e.time > from || (includeFrom && e.time == from)) && e.time <= to;
    if (!passed) continue;
    gameObject()->SendMessage(e.functionName, e.argument, SendMessageOptions::RequireReceiver);
    if (!self) return;
  }
}

void Animator::Update(float deltaSeconds) {
  // A controller set after the animator was made starts its first state on the next step.
  if (state_.empty() && controller && !controller->states.empty()) Play(controller->states.front().name);
  const AnimatorState* s = current();
  if (s == nullptr) return;
  const std::shared_ptr<AnimationClip> clip = s->clip;  // kept while its events fire
  const float step = deltaSeconds * speed * s->speed;
  const bool first = std::exchange(fresh_, false);
  const float from = time_;
  if (!clip || clip->length <= 0) {
    time_ += step;
    return;
  }
  if (!(step > 0)) {
    if (step < 0) time_ = std::max(0.0f, time_ + step);
    return;
  }
  const float length = clip->length;
  if (!clip->loop) {
    const float to = std::min(length, from + step);
    time_ = to;
    if (from < length || first) FireBetween(*clip, from, to, first);
    return;
  }
  // Looping: every pass through the end fires the rest of this pass, then the next pass from
  // its start, its start included.
  float remaining = step;
  float at = from;
  bool includeFrom = first;
  const Ref<Animator> self(this);
  while (remaining > 0 && self) {
    const float room = length - at;
    if (remaining < room) {
      time_ = at + remaining;
      FireBetween(*clip, at, time_, includeFrom);
      return;
    }
    FireBetween(*clip, at, length, includeFrom);
    if (!self || state_ != s->name) return;  // a receiver started another state
    remaining -= room;
    at = 0;
    time_ = 0;
    includeFrom = true;
    if (remaining == 0) {
      // Landed exactly on the end: that is the start of the next pass, reached now.
      FireBetween(*clip, 0, 0, true);
      return;
    }
  }
}

void Animator::UpdateAll(float deltaSeconds) {
  std::vector<Ref<Animator>> list(animators().begin(), animators().end());
  for (const Ref<Animator>& a : list)
    if (a && a->isActiveAndEnabled()) a->Update(deltaSeconds);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Animator, "Animator", engine::Behaviour,
                     .Field("speed", &engine::Animator::speed))
