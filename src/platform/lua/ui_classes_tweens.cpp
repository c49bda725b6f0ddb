// The UI toolkit's tweens for scripts: the tweener base with its play controls and finish
// delegates, the tweens of alpha, colour, width, height, position, rotation, scale and transform
// (each with a Begin that tweens the object from its value now), and the play settings.
#include "platform/lua/field_access.h"
#include "platform/lua/lua_enum.h"
#include "platform/lua/ui_classes.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_play_tween.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/ui_widget.h"

namespace engine::lua {

namespace {

int TweenerCurrent(CallContext& c) {
  // Reads the static pointer when the script asks, so the answer depends on the moment of the
  // call; a value kept from an earlier read is not updated.
  PushEngineObject(c.state(), UITweener::current);
  return 1;
}
int TweenerFactor(CallContext& c) { return c.Push(c.Self<UITweener>().tweenFactor()); }
int TweenerDirection(CallContext& c) { return c.Push(c.Self<UITweener>().direction()); }
int TweenerPlay(CallContext& c) {
  // An omitted or nil argument means true: Play() and Play(nil) pass true, and Play(false) passes
  // false. The nil test comes first so that Bool is not asked to convert a missing value.
  c.Self<UITweener>().Play(c.IsNil(2) ? true : c.Bool(2));
  return 0;
}
int TweenerSample(CallContext& c) {
  // The flag at 3 defaults to false, the opposite of Play's default, so Sample(0.5) passes 0.5 and
  // false.
  c.Self<UITweener>().Sample(static_cast<float>(c.Number(2)), c.IsNil(3) ? false : c.Bool(3));
  return 0;
}
int TweenerSetOnFinished(CallContext& c) {
  // DelegateArg turns the script function or delegate at 2 into a native delegate; the tweener's
  // own SetOnFinished then takes it. AddOnFinished below differs only in the member it calls.
  c.Self<UITweener>().SetOnFinished(DelegateArg(c, 2));
  return 0;
}
int TweenerAddOnFinished(CallContext& c) {
  c.Self<UITweener>().AddOnFinished(DelegateArg(c, 2));
  return 0;
}

// Begin(gameObject, duration, to): the tween from the object's value now to `to`, started.
template <class T, class V, V (*Now)(GameObject&), V (*Arg)(CallContext&, int)>
int Begin(CallContext& c) {
  // Now reads the starting value and Arg converts the third argument. As template parameters they
  // make every instantiation a plain function, which can be registered as a NativeFunction without
  // any stored state.
  GameObject* go = c.Object<GameObject>(1);
  T* tween = UITweener::Begin<T>(go, static_cast<float>(c.Number(2)));
  // Without a tween the ends are left alone and null is pushed. Since Now dereferences go, the
  // object must be non-null whenever Begin returns a tween.
  if (tween != nullptr) {
    // For a widget 100 wide, TweenWidth.Begin(go, 0.5, 200) sets from to 100 and to to 200.
    tween->from = Now(*go);
    tween->to = Arg(c, 3);
    // Has to follow both assignments, so that the restart works with the new ends rather than with
    // those the tween held before.
    tween->ResetToBeginning();
  }
  PushEngineObject(c.state(), tween);
  return 1;
}

// Returns null for an object without a widget; the three readers below test for that and fall back
// to a fixed value.
UIWidget* WidgetOf(GameObject& go) { return go.GetComponent<UIWidget>(); }
// White stands in when there is no widget, so the tween still gets a defined starting colour.
engine::Color NowColor(GameObject& go) { return WidgetOf(go) ? WidgetOf(go)->color : engine::Color::white(); }
// Without a widget the start is 0, so a tween to 200 runs from 0 to 200. NowHeight does the same.
int NowWidth(GameObject& go) { return WidgetOf(go) ? WidgetOf(go)->width : 0; }
int NowHeight(GameObject& go) { return WidgetOf(go) ? WidgetOf(go)->height : 0; }
// Position, rotation and scale are read in local space, so the script's target must be given
// relative to the parent too. Rotation is in Euler angles, which lets it share Vector3 and
// VectorArg with the other two.
engine::Vector3 NowPosition(GameObject& go) { return go.transform()->localPosition(); }
engine::Vector3 NowRotation(GameObject& go) { return go.transform()->localEulerAngles(); }
engine::Vector3 NowScale(GameObject& go) { return go.transform()->localScale(); }
// Wraps the integer read in the signature that the Arg parameter of Begin requires, narrowing the
// result to int.
int IntArg(CallContext& c, int i) { return static_cast<int>(c.Integer(i)); }

int AlphaBegin(CallContext& c) {
  // Alpha has a native Begin of its own, so no starting value is read here. The arguments keep the
  // common order of object, duration and target.
  PushEngineObject(c.state(), TweenAlpha::Begin(c.Object<GameObject>(1), static_cast<float>(c.Number(2)),
                                                static_cast<float>(c.Number(3))));
  return 1;
}
int TransformBegin(CallContext& c) {
  auto* tween = UITweener::Begin<TweenTransform>(c.Object<GameObject>(1), static_cast<float>(c.Number(2)));
  if (tween != nullptr) {
    // The ends are transforms, not values, so the shared Begin does not fit. Clearing from drops
    // any start transform the tween held, and only the target comes from the script.
    tween->from = nullptr;
    tween->to = c.Object<Transform>(3);
  }
  PushEngineObject(c.state(), tween);
  return 1;
}

int PlayTweenPlay(CallContext& c) {
  // The same default as the tweener's Play: without an argument it passes true.
  c.Self<UIPlayTween>().Play(c.IsNil(2) ? true : c.Bool(2));
  return 0;
}
int PlayTweenIsPlaying(CallContext& c) { return c.Push(c.Self<UIPlayTween>().isPlaying()); }
int PlayTweenCurrent(CallContext& c) {
  PushEngineObject(c.state(), UIPlayTween::current);
  return 1;
}

// A tween of one value: the tweener base, the value's ends `from` and `to`, and its Begin.
template <class T>
void RegisterFromTo(ClassRegistry& r, const char* name, NativeFunction begin) {
  // T must have public from and to members. The template keyword before Base is required because
  // the type of the expression depends on T; without it the angle bracket would parse as a
  // comparison.
  EngineClass<T>(r, name)
      .template Base<UITweener>()
      .Property("from", &Get<&T::from>, &Set<&T::from>)
      .Property("to", &Get<&T::to>, &Set<&T::to>)
      .Method("Begin", begin);
}

}  // namespace

void RegisterUITweener(ClassRegistry& r) {
  using T = UITweener;
  // The concrete tweens name this class as their base. tweenFactor and direction have getters
  // only, so scripts steer the tween through the play methods and Sample. onFinished can be
  // assigned whole, or extended with AddOnFinished.
  EngineClass<UITweener>(r, "UITweener")
      .Base<MonoBehaviour>()
      .Property("method", &Get<&T::method>, &Set<&T::method>)
      .Property("style", &Get<&T::style>, &Set<&T::style>)
      .Property("delay", &Get<&T::delay>, &Set<&T::delay>)
      .Property("duration", &Get<&T::duration>, &Set<&T::duration>)
      .Property("ignoreTimeScale", &Get<&T::ignoreTimeScale>, &Set<&T::ignoreTimeScale>)
      .Property("tweenGroup", &Get<&T::tweenGroup>, &Set<&T::tweenGroup>)
      .Property("onFinished", &Get<&T::onFinished>, &Set<&T::onFinished>)
      .Property("tweenFactor", &TweenerFactor)
      .Property("direction", &TweenerDirection)
      .StaticProperty("current", &TweenerCurrent)
      .Method("PlayForward", &Call0<&T::PlayForward>)
      .Method("PlayReverse", &Call0<&T::PlayReverse>)
      .Method("Play", &TweenerPlay)
      .Method("ResetToBeginning", &Call0<&T::ResetToBeginning>)
      .Method("Sample", &TweenerSample)
      .Method("SetOnFinished", &TweenerSetOnFinished)
      .Method("AddOnFinished", &TweenerAddOnFinished);
}

void RegisterUITweenerMethod(ClassRegistry& r) {
  // Literal values for the method property; they have to be kept equal to the native enum by hand.
  RegisterEnum(r, "UITweener.Method", {{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}});
}

void RegisterUITweenerStyle(ClassRegistry& r) {
  RegisterEnum(r, "UITweener.Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
}

void RegisterTweenAlpha(ClassRegistry& r) { RegisterFromTo<TweenAlpha>(r, "TweenAlpha", &AlphaBegin); }
void RegisterTweenColor(ClassRegistry& r) {
  // The value type must match exactly what both NowColor and ColorArg return, since they are
  // passed as function pointers of that type.
  RegisterFromTo<TweenColor>(r, "TweenColor", &Begin<TweenColor, engine::Color, &NowColor, &ColorArg>);
}
void RegisterTweenWidth(ClassRegistry& r) {
  RegisterFromTo<TweenWidth>(r, "TweenWidth", &Begin<TweenWidth, int, &NowWidth, &IntArg>);
}
void RegisterTweenHeight(ClassRegistry& r) {
  RegisterFromTo<TweenHeight>(r, "TweenHeight", &Begin<TweenHeight, int, &NowHeight, &IntArg>);
}
void RegisterTweenPosition(ClassRegistry& r) {
  RegisterFromTo<TweenPosition>(r, "TweenPosition",
                                &Begin<TweenPosition, engine::Vector3, &NowPosition, &VectorArg>);
}
void RegisterTweenRotation(ClassRegistry& r) {
  // The target vector is read as Euler angles, matching what NowRotation returns.
  RegisterFromTo<TweenRotation>(r, "TweenRotation",
                                &Begin<TweenRotation, engine::Vector3, &NowRotation, &VectorArg>);
}
void RegisterTweenScale(ClassRegistry& r) {
  RegisterFromTo<TweenScale>(r, "TweenScale", &Begin<TweenScale, engine::Vector3, &NowScale, &VectorArg>);
}
void RegisterTweenTransform(ClassRegistry& r) {
  RegisterFromTo<TweenTransform>(r, "TweenTransform", &TransformBegin);
}

void RegisterUIPlayTween(ClassRegistry& r) {
  using P = UIPlayTween;
  // isPlaying is read-only. The trigger, direction and two condition properties take the numbers
  // registered by the enums below.
  EngineClass<UIPlayTween>(r, "UIPlayTween")
      .Base<MonoBehaviour>()
      .Property("tweenTarget", &Get<&P::tweenTarget>, &Set<&P::tweenTarget>)
      .Property("tweenGroup", &Get<&P::tweenGroup>, &Set<&P::tweenGroup>)
      .Property("trigger", &Get<&P::trigger>, &Set<&P::trigger>)
      .Property("playDirection", &Get<&P::playDirection>, &Set<&P::playDirection>)
      .Property("resetOnPlay", &Get<&P::resetOnPlay>, &Set<&P::resetOnPlay>)
      .Property("includeChildren", &Get<&P::includeChildren>, &Set<&P::includeChildren>)
      .Property("ifDisabledOnPlay", &Get<&P::ifDisabledOnPlay>, &Set<&P::ifDisabledOnPlay>)
      .Property("disableWhenFinished", &Get<&P::disableWhenFinished>, &Set<&P::disableWhenFinished>)
      .Property("onFinished", &Get<&P::onFinished>, &Set<&P::onFinished>)
      .Property("isPlaying", &PlayTweenIsPlaying)
      .StaticProperty("current", &PlayTweenCurrent)
      .Method("Play", &PlayTweenPlay);
}

void RegisterUIPlayTweenTrigger(ClassRegistry& r) {
  // Hover, press, activate and select each have a general entry followed by a True and a False
  // one, for example 1, 3 and 4 for hover. The numbers are not grouped strictly by event, so a new
  // entry should not renumber the old ones.
  RegisterEnum(r, "UIPlayTween.Trigger",
               {{"OnClick", 0},
                {"OnHover", 1},
                {"OnPress", 2},
                {"OnHoverTrue", 3},
                {"OnHoverFalse", 4},
                {"OnPressTrue", 5},
                {"OnPressFalse", 6},
                {"OnActivate", 7},
                {"OnActivateTrue", 8},
                {"OnActivateFalse", 9},
                {"OnValueChange", 10},
                {"OnSelect", 11},
                {"OnSelectTrue", 12},
                {"OnSelectFalse", 13},
                {"OnDoubleClick", 14}});
}

void RegisterUIPlayTweenDirection(ClassRegistry& r) {
  // Starts at -1, not 0, so Toggle is the zero value and the two fixed directions are negatives of
  // each other.
  RegisterEnum(r, "UIPlayTween.Direction", {{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}});
}

void RegisterUIPlayTweenEnableCondition(ClassRegistry& r) {
  RegisterEnum(r, "UIPlayTween.EnableCondition",
               {{"DoNothing", 0}, {"EnableThenPlay", 1}, {"IgnoreDisabledState", 2}});
}

void RegisterUIPlayTweenDisableCondition(ClassRegistry& r) {
  // Uses the same signs as UIPlayTween.Direction: -1 goes with reverse and 1 with forward, while 0
  // disables nothing. Keep the two enums in step when changing either.
  RegisterEnum(r, "UIPlayTween.DisableCondition",
               {{"DisableAfterReverse", -1}, {"DoNotDisable", 0}, {"DisableAfterForward", 1}});
}

}  // namespace engine::lua
