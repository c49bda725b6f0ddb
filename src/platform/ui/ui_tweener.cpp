/*
 * Advances a factor between 0 and 1 each frame, eases it and hands it to the subclass's OnUpdate,
 * which writes scale, position or alpha. Play sets the direction and enables the component; Update
 * waits out the delay, moves the factor, wraps or bounces it by style, and samples. A one-shot
 * tween disables itself before its finish delegates run, so a delegate can play it again.
 */
#include "platform/ui/ui_tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

float Ease(UITweener::Method m, float f) {
  constexpr float kPi = 3.14159265358979f;
  switch (m) {
    case UITweener::Method::EaseIn: return 1.0f - std::sin(0.5f * kPi * (1.0f - f));
    case UITweener::Method::EaseOut: return std::sin(0.5f * kPi * f);
    case UITweener::Method::EaseInOut: return f - std::sin(2 * kPi * f) / (2 * kPi);
    default: return f;
  }
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a * (1 - t) + b * t; }

}  // namespace

float UITweener::amountPerDelta() const {
  // The field supplies only the direction; speed comes from duration on each call, so a changed
  // duration counts from the next frame. A duration of zero or less gives 1000 per second, which
  // covers the whole range in a 1 ms frame.
  const float speed = duration > 0 ? 1.0f / duration : 1000.0f;
  return amountPerDelta_ < 0 ? -speed : speed;
}

void UITweener::Play(bool forward) {
  amountPerDelta_ = forward ? 1.0f : -1.0f;
  // Makes the next Update count the delay afresh. The factor is kept, so reversing at 0.3 runs
  // back from 0.3.
  started_ = false;
  set_enabled(true);
}

void UITweener::ResetToBeginning() {
  started_ = false;
  // Depends on the direction, so call this after Play. The sample below applies the starting value
  // at once, even while a delay is pending.
  factor_ = amountPerDelta_ < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void UITweener::Sample(float factor, bool isFinished) {
  OnUpdate(Ease(method, std::clamp(factor, 0.0f, 1.0f)), isFinished);
}

void UITweener::Update() {
  const double dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  const double now = ignoreTimeScale ? Time::unscaledTime() : Time::time();
  if (!started_) {
    started_ = true;
    startTime_ = now + delay;
  }
  if (now < startTime_) return;
  factor_ += amountPerDelta() * static_cast<float>(dt);
  if (style == Style::Loop) {
    // Keeps the overshoot: 1.25 becomes 0.25, and -0.25 becomes 0.75.
    if (factor_ > 1) factor_ -= std::floor(factor_);
    else if (factor_ < 0) factor_ += 1 - std::floor(factor_ + 1);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // Reflects the overshoot and turns round: 1.2 becomes 0.8 going backward, and -0.2 becomes
      // 0.2 going forward.
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -1;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = 1;
    }
  }
  const bool finished = style == Style::Once && (amountPerDelta_ > 0 ? factor_ >= 1 : factor_ <= 0);
  if (!finished) {
    Sample(factor_, false);
    return;
  }
  // Drops the overshoot so the last sample lands on the end itself.
  factor_ = amountPerDelta_ > 0 ? 1.0f : 0.0f;
  Sample(factor_, true);
  set_enabled(false);
  UITweener* previous = current;
  current = this;
  EventDelegate::Execute(onFinished);
  current = previous;
}

void TweenScale::OnUpdate(float value, bool) { transform()->set_localScale(Lerp(from, to, value)); }

void TweenPosition::OnUpdate(float value, bool) { transform()->set_localPosition(Lerp(from, to, value)); }

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
  if (go == nullptr) return nullptr;
  TweenAlpha* tween = go->GetComponent<TweenAlpha>();
  if (tween == nullptr) tween = go->AddComponent<TweenAlpha>();
  if (tween == nullptr) return nullptr;
  const UIWidget* widget = go->GetComponent<UIWidget>();
  tween->from = widget ? widget->alpha() : 1.0f;
  tween->to = alpha;
  tween->duration = duration;
  tween->style = Style::Once;
  tween->PlayForward();
  // Must follow PlayForward: on a tween last played in reverse, an earlier reset would put the
  // factor at 1.
  tween->ResetToBeginning();
  return tween;
}

void TweenAlpha::OnUpdate(float value, bool) {
  if (auto* w = GetComponent<UIWidget>()) w->set_alpha(from * (1 - value) + to * value);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UITweener, "UITweener", engine::MonoBehaviour,
                     .Field("method", &engine::UITweener::method)
                         .Field("style", &engine::UITweener::style)
                         .Field("delay", &engine::UITweener::delay)
                         .Field("duration", &engine::UITweener::duration)
                         .Field("ignoreTimeScale", &engine::UITweener::ignoreTimeScale)
                         .Field("tweenGroup", &engine::UITweener::tweenGroup)
                         .Field("onFinished", &engine::UITweener::onFinished))
ENGINE_REGISTER_TYPE(engine::TweenScale, "TweenScale", engine::UITweener,
                     .Field("from", &engine::TweenScale::from).Field("to", &engine::TweenScale::to))
ENGINE_REGISTER_TYPE(engine::TweenPosition, "TweenPosition", engine::UITweener,
                     .Field("from", &engine::TweenPosition::from).Field("to", &engine::TweenPosition::to))
ENGINE_REGISTER_TYPE(engine::TweenAlpha, "TweenAlpha", engine::UITweener,
                     .Field("from", &engine::TweenAlpha::from).Field("to", &engine::TweenAlpha::to))
