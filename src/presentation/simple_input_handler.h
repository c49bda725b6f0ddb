#pragma once
// The scripts' input host: a script host on the object of the gesture component (InputManager)
// that becomes its receiver when made and hands gestures to its module, the table first:
//
//   one-finger click 1 -> "Click"(x, y)     drag 3 -> "Drag"(x, y)     drag end 4 -> "DragExit"()
//   one-finger press 5 -> "Press"(x, y)     two-finger click 10 -> "Click2"()
//   two-finger drag 12 -> "Drag2"(x0, y0, x1, y1)                      drag end 13 -> "DragExit2"()
//
// Positions are screen pixels. Double clicks (2, 11), the debug gesture (14) and other ids reach
// no script function. It stays the receiver until AttachInput(false), another receiver replaces
// it, or it is destroyed: then it takes itself off the gesture component, which must not keep a
// pointer to a freed receiver. Main thread only.
#include "core/lua_behaviour.h"
#include "presentation/input_handler.h"
#include "presentation/input_manager.h"

class SimpleInputHandler : public LuaBehaviour, public InputHandler {
 public:
  ~SimpleInputHandler() override;

  // Sets (true) or clears (false) this host as the receiver of the InputManager on its object.
  // Throws std::runtime_error when the object has no InputManager.
  void AttachInput(bool attach);
  void AddInputAction(InputAction& action) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Detach();
  engine::Ref<InputManager> attachedTo_;
};
