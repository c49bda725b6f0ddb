#pragma once
// The receiver of gesture actions; InputManager calls it on the main thread during its frame step.
#include "presentation/input_action.h"

class InputHandler {
 public:
  virtual ~InputHandler() = default;
  virtual void AddInputAction(InputAction& action) = 0;
};
