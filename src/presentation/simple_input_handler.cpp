/*
 * Passes gestures from an InputManager to script functions. Awake makes this host the manager's
 * receiver, AddInputAction turns each gesture into a call on the script module, and Detach ends
 * the link. attachedTo_ remembers the manager that was joined, so the link can be undone without
 * looking the component up again.
 */
#include "presentation/simple_input_handler.h"

#include <exception>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

SimpleInputHandler::~SimpleInputHandler() { Detach(); }

void SimpleInputHandler::Awake() {
  LuaBehaviour::Awake();
  // A missing InputManager is logged instead of thrown, so the host still wakes and its script
  // works without gestures.
  try {
    AttachInput(true);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what(), name());
  }
}

void SimpleInputHandler::OnDestroy() {
  Detach();
  LuaBehaviour::OnDestroy();
}

// Clears the manager's pointer only while it still names this host, so a receiver that took over
// stays. OnDestroy and the destructor both call this; the second call finds attachedTo_ empty and
// changes nothing.
void SimpleInputHandler::Detach() {
  InputManager* manager = attachedTo_.get();
  if (manager != nullptr && manager->inputHandler == this) manager->inputHandler = nullptr;
  attachedTo_ = nullptr;
}

void SimpleInputHandler::AttachInput(bool attach) {
  auto* manager = GetComponent<InputManager>();
  if (manager == nullptr)
    throw std::runtime_error("SimpleInputHandler.AttachInput: the object has no InputManager");
  if (attach) {
    manager->inputHandler = this;
    attachedTo_ = manager;
  } else {
    manager->inputHandler = nullptr;
    attachedTo_ = nullptr;
  }
}

// The id picks the script function and the cast confirms the type that carries the positions; an
// action whose type does not match its id is dropped.
void SimpleInputHandler::AddInputAction(InputAction& action) {
  auto point = [&](auto* typed) { return typed->pos; };
  switch (action.id) {
    case InputActionID::IA_ONEPOINT_CLICK:
      if (auto* a = dynamic_cast<IA_OnePointClick*>(&action)) CallMethod("Click", point(a).x, point(a).y);
      break;
    case InputActionID::IA_ONEPOINT_DRAG:
      if (auto* a = dynamic_cast<IA_OnePointDrag*>(&action)) CallMethod("Drag", point(a).x, point(a).y);
      break;
    case InputActionID::IA_ONEPOINT_DRAG_EXIT: CallMethod("DragExit"); break;
    case InputActionID::IA_ONEPOINT_PRESS:
      if (auto* a = dynamic_cast<IA_OnePointPress*>(&action)) CallMethod("Press", point(a).x, point(a).y);
      break;
    case InputActionID::IA_TWOPOINT_CLICK: CallMethod("Click2"); break;
    case InputActionID::IA_TWOPOINT_DRAG:
      if (auto* a = dynamic_cast<IA_TwoPointDrag*>(&action))
        CallMethod("Drag2", a->pos0.x, a->pos0.y, a->pos1.x, a->pos1.y);
      break;
    case InputActionID::IA_TWOPOINT_DRAG_EXIT: CallMethod("DragExit2"); break;
    default: break;  // double clicks, the debug gesture and unknown ids
  }
}

ENGINE_REGISTER_TYPE(SimpleInputHandler, "SimpleInputHandler", LuaBehaviour, )
