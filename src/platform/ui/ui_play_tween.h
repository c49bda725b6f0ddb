#pragma once
// Plays the tweens of a target object (and, with `includeChildren`, of its children) whose
// `tweenGroup` matches, when the notice named by `trigger` reaches this object (a click, a hover,
// a press, the object's activation). `playDirection` plays forward, in reverse, or toggles each
// tween's direction; `resetOnPlay` starts them from their beginning. A disabled target object is
// enabled first or left alone (`ifDisabledOnPlay`); once every started tween finished,
// `onFinished` runs and the target may be deactivated (`disableWhenFinished`).
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/ui_tweener.h"

namespace engine {

class UIPlayTween : public MonoBehaviour {
 public:
  enum class Trigger {
    OnClick,
    OnHover,
    OnPress,
    OnHoverTrue,
    OnHoverFalse,
    OnPressTrue,
    OnPressFalse,
    OnActivate,
    OnActivateTrue,
    OnActivateFalse,
    OnValueChange,
    OnSelect,
    OnSelectTrue,
    OnSelectFalse,
    OnDoubleClick
  };
  enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };
  enum class EnableCondition { DoNothing = 0, EnableThenPlay, IgnoreDisabledState };
  enum class DisableCondition { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };

  static inline UIPlayTween* current = nullptr;

  Ref<GameObject> tweenTarget;  // null: this object
  int tweenGroup = 0;
  Trigger trigger = Trigger::OnClick;
  Direction playDirection = Direction::Forward;
  bool resetOnPlay = false;
  bool includeChildren = false;
  EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
  DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
  std::vector<EventDelegate> onFinished;

  // Plays the matching tweens (`forward` false flips the direction chosen by playDirection).
  void Play(bool forward);
  bool isPlaying() const { return !playing_.empty(); }

  void OnClick();
  void OnHover(bool over);
  void OnPress(bool pressed);

 protected:
  void OnEnable() override;
  // Watches the started tweens: all of them stopped is the end of the play.
  void Update() override;

 private:
  std::vector<Ref<UITweener>> playing_;
  bool lastForward_ = true;
};

}  // namespace engine
