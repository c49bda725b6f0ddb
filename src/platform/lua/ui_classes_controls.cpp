// The UI toolkit's controls for scripts: buttons and their colour and scale effects, toggles,
// progress bars, sliders, scroll views and scroll bars, and input fields.
#include "platform/lua/field_access.h"
#include "platform/lua/lua_enum.h"
#include "platform/lua/ui_classes.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_button_effects.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_progress_bar.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_toggle.h"
#include "platform/ui/ui_widget.h"

namespace engine::lua {

namespace {

// Puts the toolkit's interactive controls at the disposal of Lua scripts. Handlers forward to a
// control's accessor methods where it has them, and plain members are bound with Get and Set in
// the Register functions. Current reads the static current pointer of the class it is instantiated
// with, so one template serves buttons, toggles, progress bars and inputs; it needs no receiver,
// and scripts cannot assign it. UIProgressBar has to be registered before UISlider and
// UIScrollBar, which name it as their base. Enumerations are registered separately, with literal
// numbers.
template <class T>
int Current(CallContext& c) {
  PushEngineObject(c.state(), T::current);
  return 1;
}

int ButtonColorState(CallContext& c) { return PushEnum(c, c.Self<UIButtonColor>().state()); }
// Serves both as the setter of the state property and as the SetState method. That works because
// in both uses the receiver is argument 1 and the new state argument 2.
int ButtonColorSetState(CallContext& c) {
  c.Self<UIButtonColor>().SetState(EnumArg<UIButtonColor::State>(c, 2));
  return 0;
}
int ButtonColorDefault(CallContext& c) { return PushColor(c, c.Self<UIButtonColor>().defaultColor()); }
// The default colour is reached through an accessor pair, whereas hover, pressed and disabledColor
// are bound directly to members.
int ButtonColorSetDefault(CallContext& c) {
  c.Self<UIButtonColor>().set_defaultColor(ColorArg(c, 2));
  return 0;
}

int ToggleValue(CallContext& c) { return c.Push(c.Self<UIToggle>().value()); }
// Assigning value goes through set_value, while the Set method calls the toggle's Set, which takes
// a second flag.
int ToggleSetValue(CallContext& c) {
  c.Self<UIToggle>().set_value(c.Bool(2));
  return 0;
}
int ToggleSet(CallContext& c) {
  // The second flag defaults to true, so Set(false) means Set(false, true). Testing for nil and
  // not for truth is what lets an explicit false through.
  c.Self<UIToggle>().Set(c.Bool(2), c.IsNil(3) ? true : c.Bool(3));
  return 0;
}
// Asks the class, not one toggle: the group number is argument 1 and no receiver is fetched,
// unlike the other toggle methods.
int ToggleGetActive(CallContext& c) {
  PushEngineObject(c.state(), UIToggle::GetActiveToggle(static_cast<int>(c.Integer(1))));
  return 1;
}

int BarValue(CallContext& c) { return c.Push(c.Self<UIProgressBar>().value()); }
// UISlider and UIScrollBar declare no value of their own, so this setter on their base is the one
// they rely on. The Lua number is narrowed to float and is not limited to a range here.
int BarSetValue(CallContext& c) {
  c.Self<UIProgressBar>().set_value(static_cast<float>(c.Number(2)));
  return 0;
}
int BarForceUpdate(CallContext& c) {
  c.Self<UIProgressBar>().ForceUpdate();
  return 0;
}
int ScrollBarSize(CallContext& c) { return c.Push(c.Self<UIScrollBar>().barSize()); }
// Belongs to UIScrollBar alone, so Self asks for that type and not for the progress bar it is
// built on.
int ScrollBarSetSize(CallContext& c) {
  c.Self<UIScrollBar>().set_barSize(static_cast<float>(c.Number(2)));
  return 0;
}

// The panel is an engine object, so it goes out through PushEngineObject, which leaves it on the
// Lua stack as the single result.
int ScrollPanel(CallContext& c) {
  PushEngineObject(c.state(), c.Self<UIScrollView>().panel());
  return 1;
}
int ScrollBounds(CallContext& c) { return PushVector4(c, c.Self<UIScrollView>().bounds()); }
// The offset is one vector argument, not separate numbers; Drag likewise takes a single
// two-component vector.
int ScrollMoveRelative(CallContext& c) {
  c.Self<UIScrollView>().MoveRelative(VectorArg(c, 2));
  return 0;
}
// Two separate numbers, both read without a nil test, so a script passes the two together even
// when only one should change.
int ScrollSetDragAmount(CallContext& c) {
  c.Self<UIScrollView>().SetDragAmount(static_cast<float>(c.Number(2)), static_cast<float>(c.Number(3)));
  return 0;
}
int ScrollRestrict(CallContext& c) {
  // The flag defaults to true when omitted, and an explicit false is respected. The result of
  // RestrictWithinBounds is handed back, so the script can act on it.
  return c.Push(c.Self<UIScrollView>().RestrictWithinBounds(c.IsNil(2) ? true : c.Bool(2)));
}
int ScrollDrag(CallContext& c) {
  c.Self<UIScrollView>().Drag(Vector2Arg(c, 2));
  return 0;
}
int ScrollPress(CallContext& c) {
  c.Self<UIScrollView>().Press(c.Bool(2));
  return 0;
}

int InputValue(CallContext& c) { return c.Push(c.Self<UIInput>().value()); }
// Replaces the whole text through set_value. Insert below is a separate operation on the control
// and does not pass through this setter.
int InputSetValue(CallContext& c) {
  c.Self<UIInput>().set_value(c.String(2));
  return 0;
}
int InputInsert(CallContext& c) {
  c.Self<UIInput>().Insert(c.String(2));
  return 0;
}

}  // namespace

// onClick and OnClick are two different entries, since Lua names are case-sensitive: the first is
// a stored value that can be read and replaced, the second a method that is called. The base is
// MonoBehaviour and not UIButtonColor, so hover, pressed and state are not part of this class and
// are reached through the UIButtonColor component.
void RegisterUIButton(ClassRegistry& r) {
  EngineClass<UIButton>(r, "UIButton")
      .Base<MonoBehaviour>()
      .Property("isEnabled", &Get<&UIButton::isEnabled>, &Set<&UIButton::isEnabled>)
      .Property("onClick", &Get<&UIButton::onClick>, &Set<&UIButton::onClick>)
      .StaticProperty("current", &Current<UIButton>)
      .Method("OnClick", &Call0<&UIButton::OnClick>);
}

// State can be changed by assigning the property or by calling SetState; both lead to the same
// handler and have the same effect.
void RegisterUIButtonColor(ClassRegistry& r) {
  EngineClass<UIButtonColor>(r, "UIButtonColor")
      .Base<MonoBehaviour>()
      .Property("tweenTarget", &Get<&UIButtonColor::tweenTarget>, &Set<&UIButtonColor::tweenTarget>)
      .Property("hover", &Get<&UIButtonColor::hover>, &Set<&UIButtonColor::hover>)
      .Property("pressed", &Get<&UIButtonColor::pressed>, &Set<&UIButtonColor::pressed>)
      .Property("disabledColor", &Get<&UIButtonColor::disabledColor>, &Set<&UIButtonColor::disabledColor>)
      .Property("defaultColor", &ButtonColorDefault, &ButtonColorSetDefault)
      .Property("state", &ButtonColorState, &ButtonColorSetState)
      .Method("SetState", &ButtonColorSetState);
}

// EnumArg in the state setter turns a script value into UIButtonColor::State, so these numbers
// have to agree with that enumeration: a mismatch would make a script that asks for Pressed select
// another state.
void RegisterUIButtonColorState(ClassRegistry& r) {
  RegisterEnum(r, "UIButtonColor.State", {{"Normal", 0}, {"Hover", 1}, {"Pressed", 2}, {"Disabled", 3}});
}

// Has the same property names as UIButtonColor but no state or SetState; the two components are
// registered independently and share no base beyond MonoBehaviour.
void RegisterUIButtonScale(ClassRegistry& r) {
  EngineClass<UIButtonScale>(r, "UIButtonScale")
      .Base<MonoBehaviour>()
      .Property("tweenTarget", &Get<&UIButtonScale::tweenTarget>, &Set<&UIButtonScale::tweenTarget>)
      .Property("hover", &Get<&UIButtonScale::hover>, &Set<&UIButtonScale::hover>)
      .Property("pressed", &Get<&UIButtonScale::pressed>, &Set<&UIButtonScale::pressed>);
}

// startsActive and value are separate: the first is a plain setting on the member, the second goes
// through the toggle's accessors.
void RegisterUIToggle(ClassRegistry& r) {
  EngineClass<UIToggle>(r, "UIToggle")
      .Base<MonoBehaviour>()
      .Property("group", &Get<&UIToggle::group>, &Set<&UIToggle::group>)
      .Property("startsActive", &Get<&UIToggle::startsActive>, &Set<&UIToggle::startsActive>)
      .Property("optionCanBeNone", &Get<&UIToggle::optionCanBeNone>, &Set<&UIToggle::optionCanBeNone>)
      .Property("activeSprite", &Get<&UIToggle::activeSprite>, &Set<&UIToggle::activeSprite>)
      .Property("onChange", &Get<&UIToggle::onChange>, &Set<&UIToggle::onChange>)
      .Property("value", &ToggleValue, &ToggleSetValue)
      .StaticProperty("current", &Current<UIToggle>)
      .Method("Set", &ToggleSet)
      .Method("GetActiveToggle", &ToggleGetActive)
      .Method("OnClick", &Call0<&UIToggle::OnClick>);
}

// Toggle is the only entry beyond the base, so scripts can trigger this component but cannot read
// or change what it acts on through this class.
void RegisterUIToggledObjects(ClassRegistry& r) {
  EngineClass<UIToggledObjects>(r, "UIToggledObjects")
      .Base<MonoBehaviour>()
      .Method("Toggle", &Call0<&UIToggledObjects::Toggle>);
}

// Holds all that the slider and scroll bar have in common, so a property added here becomes part
// of their base as well. The value uses accessors, while numberOfSteps and fillDirection are plain
// members; ForceUpdate lets a script ask for a refresh after changing them.
void RegisterUIProgressBar(ClassRegistry& r) {
  EngineClass<UIProgressBar>(r, "UIProgressBar")
      .Base<MonoBehaviour>()
      .Property("value", &BarValue, &BarSetValue)
      .Property("foregroundWidget", &Get<&UIProgressBar::foregroundWidget>,
                &Set<&UIProgressBar::foregroundWidget>)
      .Property("backgroundWidget", &Get<&UIProgressBar::backgroundWidget>,
                &Set<&UIProgressBar::backgroundWidget>)
      .Property("fillDirection", &Get<&UIProgressBar::fillDirection>, &Set<&UIProgressBar::fillDirection>)
      .Property("numberOfSteps", &Get<&UIProgressBar::numberOfSteps>, &Set<&UIProgressBar::numberOfSteps>)
      .Property("onChange", &Get<&UIProgressBar::onChange>, &Set<&UIProgressBar::onChange>)
      .StaticProperty("current", &Current<UIProgressBar>)
      .Method("ForceUpdate", &BarForceUpdate);
}

void RegisterUIProgressBarFillDirection(ClassRegistry& r) {
  RegisterEnum(r, "UIProgressBar.FillDirection",
               {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}

// Adds only the thumb to the progress bar. It binds no current of its own; the static pointer is
// registered on UIProgressBar.
void RegisterUISlider(ClassRegistry& r) {
  EngineClass<UISlider>(r, "UISlider")
      .Base<UIProgressBar>()
      .Property("thumb", &Get<&UISlider::thumb>, &Set<&UISlider::thumb>);
}

// panel and bounds are read-only, so the content is moved through the methods, by an offset with
// MoveRelative or an amount with SetDragAmount. Drag and Press are bound too, which lets a script
// feed the view input from a source of its own.
void RegisterUIScrollView(ClassRegistry& r) {
  EngineClass<UIScrollView>(r, "UIScrollView")
      .Base<MonoBehaviour>()
      .Property("movement", &Get<&UIScrollView::movement>, &Set<&UIScrollView::movement>)
      .Property("dragEffect", &Get<&UIScrollView::dragEffect>, &Set<&UIScrollView::dragEffect>)
      .Property("showScrollBars", &Get<&UIScrollView::showScrollBars>, &Set<&UIScrollView::showScrollBars>)
      .Property("customMovement", &Get<&UIScrollView::customMovement>, &Set<&UIScrollView::customMovement>)
      .Property("restrictWithinPanel", &Get<&UIScrollView::restrictWithinPanel>,
                &Set<&UIScrollView::restrictWithinPanel>)
      .Property("horizontalScrollBar", &Get<&UIScrollView::horizontalScrollBar>,
                &Set<&UIScrollView::horizontalScrollBar>)
      .Property("verticalScrollBar", &Get<&UIScrollView::verticalScrollBar>,
                &Set<&UIScrollView::verticalScrollBar>)
      .Property("onDragStarted", &Get<&UIScrollView::onDragStarted>, &Set<&UIScrollView::onDragStarted>)
      .Property("onDragFinished", &Get<&UIScrollView::onDragFinished>, &Set<&UIScrollView::onDragFinished>)
      .Property("panel", &ScrollPanel)
      .Property("bounds", &ScrollBounds)
      .Method("MoveRelative", &ScrollMoveRelative)
      .Method("SetDragAmount", &ScrollSetDragAmount)
      .Method("ResetPosition", &Call0<&UIScrollView::ResetPosition>)
      .Method("RestrictWithinBounds", &ScrollRestrict)
      .Method("UpdateScrollbars", &Call0<&UIScrollView::UpdateScrollbars>)
      .Method("Drag", &ScrollDrag)
      .Method("Press", &ScrollPress);
}

// The values are alternatives and not flags: Unrestricted has its own number, 2, and is not a
// combination of Horizontal (0) and Vertical (1).
void RegisterUIScrollViewMovement(ClassRegistry& r) {
  RegisterEnum(r, "UIScrollView.Movement",
               {{"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2}, {"Custom", 3}});
}

void RegisterUIScrollViewDragEffect(ClassRegistry& r) {
  RegisterEnum(r, "UIScrollView.DragEffect", {{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
}

void RegisterUIScrollViewShowCondition(ClassRegistry& r) {
  RegisterEnum(r, "UIScrollView.ShowCondition", {{"Always", 0}, {"OnlyIfNeeded", 1}, {"WhenDragging", 2}});
}

// Has both the inherited value and a barSize of its own, each with its own accessor pair.
void RegisterUIScrollBar(ClassRegistry& r) {
  EngineClass<UIScrollBar>(r, "UIScrollBar")
      .Base<UIProgressBar>()
      .Property("barSize", &ScrollBarSize, &ScrollBarSetSize);
}

// value goes through accessors, but validation, inputType and characterLimit are plain members.
// onSubmit is the stored value and Submit the call, a pair like onClick and OnClick on the button.
void RegisterUIInput(ClassRegistry& r) {
  EngineClass<UIInput>(r, "UIInput")
      .Base<MonoBehaviour>()
      .Property("value", &InputValue, &InputSetValue)
      .Property("label", &Get<&UIInput::label>, &Set<&UIInput::label>)
      .Property("defaultText", &Get<&UIInput::defaultText>, &Set<&UIInput::defaultText>)
      .Property("inputType", &Get<&UIInput::inputType>, &Set<&UIInput::inputType>)
      .Property("validation", &Get<&UIInput::validation>, &Set<&UIInput::validation>)
      .Property("keyboardType", &Get<&UIInput::keyboardType>, &Set<&UIInput::keyboardType>)
      .Property("characterLimit", &Get<&UIInput::characterLimit>, &Set<&UIInput::characterLimit>)
      .Property("onChange", &Get<&UIInput::onChange>, &Set<&UIInput::onChange>)
      .Property("onSubmit", &Get<&UIInput::onSubmit>, &Set<&UIInput::onSubmit>)
      .StaticProperty("current", &Current<UIInput>)
      .Method("Insert", &InputInsert)
      .Method("Submit", &Call0<&UIInput::Submit>);
}

// The three enumerations of UIInput overlap in their numbers: 2 is Password here, Float in
// Validation and NumbersAndPunctuation in KeyboardType. A bare number is therefore meaningful only
// together with the property it is assigned to.
void RegisterUIInputInputType(ClassRegistry& r) {
  RegisterEnum(r, "UIInput.InputType", {{"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2}});
}

// Username (4) and Name (5) are distinct rules with neighbouring numbers, so scripts should use
// the names and not the literals.
void RegisterUIInputValidation(ClassRegistry& r) {
  RegisterEnum(r, "UIInput.Validation",
               {{"None", 0},
                {"Integer", 1},
                {"Float", 2},
                {"Alphanumeric", 3},
                {"Username", 4},
                {"Name", 5},
                {"Filename", 6}});
}

// Choosing a keyboard is independent of validation: NumberPad is 4 here, while 4 in Validation is
// Username, and setting one property does not assign the other.
void RegisterUIInputKeyboardType(ClassRegistry& r) {
  RegisterEnum(r, "UIInput.KeyboardType",
               {{"Default", 0},
                {"ASCIICapable", 1},
                {"NumbersAndPunctuation", 2},
                {"URL", 3},
                {"NumberPad", 4},
                {"PhonePad", 5},
                {"NamePhonePad", 6},
                {"EmailAddress", 7}});
}

}  // namespace engine::lua
