/*
 * Runs the closing half of a toast: a held delay, the reversed scale tween, then destruction of
 * the whole object.
 */
#include "presentation/toast_ui.h"

#include "platform/scene/type_registry.h"

void ToastUI::TweenReverse() {
  if (!tweenScale) return;
  tweenScale->delay = kHoldSeconds;
  tweenScale->PlayReverse();
  // The callback is given by name, so "Destroy" must match the method name registered below.
  tweenScale->SetOnFinished(engine::EventDelegate(this, "Destroy"));
}

void ToastUI::Destroy() { engine::Object::Destroy(gameObject()); }

ENGINE_REGISTER_TYPE(ToastUI, "ToastUI", engine::MonoBehaviour,
                     .Field("uiCamera", &ToastUI::uiCamera)
                         .Field("label", &ToastUI::label)
                         .Field("tweenScale", &ToastUI::tweenScale)
                         .Method("TweenReverse", &ToastUI::TweenReverse)
                         .Method("Destroy", &ToastUI::Destroy))
