#pragma once
// What a button shows of its state. UIButtonColor tints the widget on `tweenTarget` (its own
// object when null) with the colour of the state: hover, pressed and disabled colours, and the
// widget's own colour as "normal" (taken when the component wakes). UIButtonScale scales the
// target while it is hovered or pressed. Both follow the UI camera's "OnHover" and "OnPress"
// notices, and the colour follows the object's button being switched off.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {

class UIWidget;

class UIButtonColor : public MonoBehaviour {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  Ref<GameObject> tweenTarget;
  Color hover{0.88f, 0.88f, 0.88f, 1};
  Color pressed{0.72f, 0.72f, 0.72f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};

  State state() const { return state_; }
  // Shows the state's colour on the target at once.
  void SetState(State state);
  Color defaultColor() const { return normal_; }
  void set_defaultColor(Color c);

  void OnHover(bool isOver) { SetState(isOver ? State::Hover : State::Normal); }
  void OnPress(bool isPressed) { SetState(isPressed ? State::Pressed : State::Normal); }

 protected:
  void Awake() override;

 private:
  UIWidget* Target() const;
  State state_ = State::Normal;
  Color normal_ = Color::white();
};

class UIButtonScale : public MonoBehaviour {
 public:
  Ref<Transform> tweenTarget;  // null: the own transform
  Vector3 hover{1.1f, 1.1f, 1.1f};
  Vector3 pressed{1.05f, 1.05f, 1.05f};

  void OnHover(bool isOver);
  void OnPress(bool isPressed);

 protected:
  void Awake() override;

 private:
  Transform* Target() const;
  Vector3 normal_{1, 1, 1};
  bool hovered_ = false;
};

}  // namespace engine
