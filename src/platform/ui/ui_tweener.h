#pragma once
// Tweens: a value moved between `from` and `to` over `duration` seconds, driven by frame time
// (real time unless `ignoreTimeScale` is off). Playing waits `delay` seconds first. When a
// one-shot tween reaches its end it disables itself and runs its finish delegates.
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UITweener : public MonoBehaviour {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut };
  enum class Style { Once, Loop, PingPong };

  // The tween whose finish delegates are running, during the call.
  static inline UITweener* current = nullptr;

  Method method = Method::Linear;
  Style style = Style::Once;
  float delay = 0;
  float duration = 1;
  bool ignoreTimeScale = true;
  int tweenGroup = 0;  // which play settings (UIPlayTween) drive it
  std::vector<EventDelegate> onFinished;

  float tweenFactor() const { return factor_; }
  // +1 while playing forward, -1 backward.
  int direction() const { return amountPerDelta_ < 0 ? -1 : 1; }

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Enables the tween in that direction from where it stands; the delay counts again.
  void Play(bool forward);
  // Back to the start of the current direction.
  void ResetToBeginning();
  // Replaces the finish delegates with one.
  void SetOnFinished(EventDelegate del) { EventDelegate::Set(onFinished, std::move(del)); }
  void AddOnFinished(EventDelegate del) { EventDelegate::Add(onFinished, std::move(del)); }
  // Applies the value at that factor (0..1) now.
  void Sample(float factor, bool isFinished);

  // The tween of that kind on `go` (added when there is none), set to play once forward over
  // `duration` from the start; the caller sets its ends. Null without an object.
  template <class T>
  static T* Begin(GameObject* go, float duration);

 protected:
  void Update() override;
  virtual void OnUpdate(float value, bool isFinished) = 0;

 private:
  float amountPerDelta() const;
  float factor_ = 0;
  float amountPerDelta_ = 1;
  bool started_ = false;
  double startTime_ = 0;
};

class TweenScale : public UITweener {
 public:
  Vector3 from{1, 1, 1};
  Vector3 to{1, 1, 1};

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenPosition : public UITweener {
 public:
  Vector3 from{0, 0, 0};
  Vector3 to{0, 0, 0};

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

// Alpha of the widget on the same object.
class TweenAlpha : public UITweener {
 public:
  float from = 1;
  float to = 1;

  // Fades the widget on `go` from its alpha now to `alpha` over `duration` seconds, starting at
  // once (the tween is added when the object has none). Null without an object.
  static TweenAlpha* Begin(GameObject* go, float duration, float alpha);

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

template <class T>
T* UITweener::Begin(GameObject* go, float duration) {
  if (go == nullptr) return nullptr;
  T* tween = go->GetComponent<T>();
  if (tween == nullptr) tween = go->AddComponent<T>();
  if (tween == nullptr) return nullptr;
  tween->duration = duration;
  tween->style = Style::Once;
  tween->PlayForward();
  static_cast<UITweener*>(tween)->factor_ = 0;
  return tween;
}

}  // namespace engine
