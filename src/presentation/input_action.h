/*
 * Defines plain data carriers for touch gestures, one class per gesture over a common base. Each
 * constructor passes its fixed number from InputActionID to the base, so code holding only an
 * InputAction can read id to learn which class it has before casting down. The classes contain no
 * gesture detection; their creator fills in positions and deltas after construction.
 */
#pragma once
// Gesture actions that InputManager hands to its InputHandler, in screen pixels; deltas are since
// the last frame, delta times in seconds.
#include "platform/core/math.h"

// The numbers must stay distinct, since id is what tells the actions apart. One-point gestures use
// 1 to 5, and the others start at 10.
struct InputActionID {
  static constexpr int IA_NONE = 0;
  static constexpr int IA_ONEPOINT_CLICK = 1;
  static constexpr int IA_ONEPOINT_DOUBLECLICK = 2;
  static constexpr int IA_ONEPOINT_DRAG = 3;
  static constexpr int IA_ONEPOINT_DRAG_EXIT = 4;
  static constexpr int IA_ONEPOINT_PRESS = 5;
  static constexpr int IA_TWOPOINT_CLICK = 10;
  static constexpr int IA_TWOPOINT_DOUBLECLICK = 11;
  static constexpr int IA_TWOPOINT_DRAG = 12;
  static constexpr int IA_TWOPOINT_DRAG_EXIT = 13;
  static constexpr int IA_THREE_CLICK = 14;
};

class InputAction {
 public:
  // Virtual so that deleting an action through a base pointer destroys the derived object
  // properly.
  virtual ~InputAction() = default;
  int id = InputActionID::IA_NONE;
  // Starts false for every new action; nothing in these classes sets it.
  bool used = false;

 protected:
  // Protected, so a bare InputAction cannot be created from outside and each action comes with its
  // subclass's id.
  explicit InputAction(int actionId) : id(actionId) {}
};

class IA_OnePointClick : public InputAction {
 public:
  IA_OnePointClick() : InputAction(InputActionID::IA_ONEPOINT_CLICK) {}
  engine::Vector2 pos;
};

class IA_OnePointDoubleClick : public InputAction {
 public:
  IA_OnePointDoubleClick() : InputAction(InputActionID::IA_ONEPOINT_DOUBLECLICK) {}
  engine::Vector2 pos;
};

class IA_OnePointDrag : public InputAction {
 public:
  IA_OnePointDrag() : InputAction(InputActionID::IA_ONEPOINT_DRAG) {}
  engine::Vector2 pos;
  engine::Vector2 deltaPos;
  float deltaTime = 0;
};

// Has an id of its own and carries only a position, so a receiver that needs the last movement
// must keep it from the preceding drag.
class IA_OnePointDragExit : public InputAction {
 public:
  IA_OnePointDragExit() : InputAction(InputActionID::IA_ONEPOINT_DRAG_EXIT) {}
  engine::Vector2 pos;
};

class IA_OnePointPress : public InputAction {
 public:
  IA_OnePointPress() : InputAction(InputActionID::IA_ONEPOINT_PRESS) {}
  engine::Vector2 pos;
};

class IA_TwoPointClick : public InputAction {
 public:
  IA_TwoPointClick() : InputAction(InputActionID::IA_TWOPOINT_CLICK) {}
  engine::Vector2 pos0;
  engine::Vector2 pos1;
};

class IA_TwoPointDoubleClick : public InputAction {
 public:
  IA_TwoPointDoubleClick() : InputAction(InputActionID::IA_TWOPOINT_DOUBLECLICK) {}
  engine::Vector2 pos0;
  engine::Vector2 pos1;
};

// The suffixes 0 and 1 pair the fields: pos0, deltaPos0 and deltaTime0 belong to one touch point,
// the rest to the other. Each point has its own delta time, so speeds should be worked out per
// point.
class IA_TwoPointDrag : public InputAction {
 public:
  IA_TwoPointDrag() : InputAction(InputActionID::IA_TWOPOINT_DRAG) {}
  engine::Vector2 pos0;
  engine::Vector2 pos1;
  engine::Vector2 deltaPos0;
  engine::Vector2 deltaPos1;
  float deltaTime0 = 0;
  float deltaTime1 = 0;
};

class IA_TwoPointDragExit : public InputAction {
 public:
  IA_TwoPointDragExit() : InputAction(InputActionID::IA_TWOPOINT_DRAG_EXIT) {}
  engine::Vector2 pos0;
  engine::Vector2 pos1;
};

// Reports the id IA_THREE_CLICK despite the different class name, and carries no positions.
class IA_ShowDebugTool : public InputAction {
 public:
  IA_ShowDebugTool() : InputAction(InputActionID::IA_THREE_CLICK) {}
};
