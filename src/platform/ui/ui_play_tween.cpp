/*
 * Starts a group of tweens on a target and follows them to their end. The notice handlers check
 * the trigger and call Play, which sets each matching tween going and remembers it in playing_.
 * Update polls that list each frame and, once no remembered tween is enabled, runs onFinished and
 * may deactivate the target.
 */
#include "platform/ui/ui_play_tween.h"

#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_tweener.h"

namespace engine {

void UIPlayTween::Play(bool forward) {
  GameObject* go = tweenTarget.get() ? tweenTarget.get() : gameObject();
  if (go == nullptr) return;
  if (!go->activeInHierarchy()) {
    if (ifDisabledOnPlay != EnableCondition::EnableThenPlay) return;
    go->SetActive(true);
  }
  const std::vector<UITweener*> tweens =
      includeChildren ? go->GetComponentsInChildren<UITweener>(true) : go->GetComponents<UITweener>();
  playing_.clear();
  // Reverse inverts the request: a hover that begins plays backwards and one that ends plays
  // forwards. Toggle ignores the request and decides for each tween below.
  lastForward_ = playDirection == Direction::Reverse ? !forward : forward;
  for (UITweener* tween : tweens) {
    if (tween->tweenGroup != tweenGroup) continue;
    bool playForward = lastForward_;
    // Toggling turns a tween back from where it went (or is going); one at its start goes forward.
    if (playDirection == Direction::Toggle) playForward = tween->direction() < 0 || tween->tweenFactor() <= 0;
    // With Toggle the tweens may go different ways; the last matching one then decides.
    lastForward_ = playForward;  // the way the tweens went decides what "finished" disables
    tween->Play(playForward);
    if (resetOnPlay) tween->ResetToBeginning();
    playing_.emplace_back(tween);
  }
}

void UIPlayTween::Update() {
  if (playing_.empty()) return;
  // One tween still enabled keeps the play open; a reference that has become null counts as
  // finished, so a lost tween can't hold it up.
  for (const Ref<UITweener>& t : playing_)
    if (t.get() && t->enabled()) return;
  // Emptied before the delegates run, so a Play called from onFinished starts a new list that
  // isn't wiped afterwards, and isPlaying is already false for them.
  playing_.clear();
  UIPlayTween* previous = current;
  current = this;
  EventDelegate::Execute(onFinished);
  current = previous;
  GameObject* go = tweenTarget.get() ? tweenTarget.get() : gameObject();
  if (go == nullptr) return;
  if ((disableWhenFinished == DisableCondition::DisableAfterForward && lastForward_) ||
      (disableWhenFinished == DisableCondition::DisableAfterReverse && !lastForward_))
    go->SetActive(false);
}

void UIPlayTween::OnClick() {
  if (trigger == Trigger::OnClick) Play(true);
}

void UIPlayTween::OnHover(bool over) {
  if (trigger == Trigger::OnHover || (trigger == Trigger::OnHoverTrue && over) ||
      (trigger == Trigger::OnHoverFalse && !over))
    Play(trigger != Trigger::OnHover || over);
}

void UIPlayTween::OnPress(bool pressed) {
  if (trigger == Trigger::OnPress || (trigger == Trigger::OnPressTrue && pressed) ||
      (trigger == Trigger::OnPressFalse && !pressed))
    Play(trigger != Trigger::OnPress || pressed);
}

void UIPlayTween::OnEnable() {
  if (trigger == Trigger::OnActivate || trigger == Trigger::OnActivateTrue) Play(true);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIPlayTween, "UIPlayTween", engine::MonoBehaviour,
                     .Field("tweenTarget", &engine::UIPlayTween::tweenTarget)
                         .Field("tweenGroup", &engine::UIPlayTween::tweenGroup)
                         .Field("trigger", &engine::UIPlayTween::trigger)
                         .Field("playDirection", &engine::UIPlayTween::playDirection)
                         .Field("resetOnPlay", &engine::UIPlayTween::resetOnPlay)
                         .Field("includeChildren", &engine::UIPlayTween::includeChildren)
                         .Field("ifDisabledOnPlay", &engine::UIPlayTween::ifDisabledOnPlay)
                         .Field("disableWhenFinished", &engine::UIPlayTween::disableWhenFinished)
                         .Field("onFinished", &engine::UIPlayTween::onFinished)
                         .Method("OnClick", &engine::UIPlayTween::OnClick)
                         .Method("OnHover", &engine::UIPlayTween::OnHover)
                         .Method("OnPress", &engine::UIPlayTween::OnPress))
