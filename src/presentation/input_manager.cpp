/*
 * Polls the engine's input state instead of waiting for events: Update checks its gates,
 * ParseTouches picks a parser by finger count, and the parser builds an action on the stack and
 * passes it to inputHandler by reference, so a receiver must copy what it wants to keep.
 * One-finger gestures span frames through PressPos and isTouchMoved, two-finger ones through
 * isTwoTouchMoved, so a release is read by what earlier frames recorded. Key queries first go
 * through MappedKey, which turns the caller's key into an engine code.
 */
#include "presentation/input_manager.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/type_registry.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;

namespace {

// Canceled counts as lifted for two fingers, so a cancelled touch ends a two-finger drag, while
// ParseOneTouch ignores that phase.
bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

}  // namespace

void InputManager::SetKeyMap(const std::map<int, int>* map) {
  // The map is copied and replaces all earlier mappings; later changes to the caller's map do not
  // show here.
  if (map) keyMap = *map;
}

void InputManager::SetKeyCode(int key, int code) {
  // emplace leaves an existing entry alone, so this erase is what lets a second call for the same
  // key change its code.
  keyMap.erase(key);
  keyMap.emplace(key, code);
}

int InputManager::GetKeyCode(int key) const {
  auto it = keyMap.find(key);
  // kNoKey is 0, so a key mapped to code 0 looks unmapped here; ContainsKey tells the two apart.
  return it == keyMap.end() ? kNoKey : it->second;
}

engine::Vector3 InputManager::MousePosition() const { return Input::mousePosition(); }
bool InputManager::AnyKey() const { return Input::anyKey(); }
bool InputManager::AnyKeyDown() const { return Input::anyKeyDown(); }
float InputManager::GetMouseAxis() const { return msfocus ? Input::GetAxis("Mouse ScrollWheel") : 0.0f; }
bool InputManager::MouseButton(int button) const { return msfocus && Input::GetMouseButton(button); }
bool InputManager::MouseButtonDown(int button) const { return msfocus && Input::GetMouseButtonDown(button); }
bool InputManager::MouseButtonUp(int button) const { return msfocus && Input::GetMouseButtonUp(button); }

// Writes `code` only when it returns true. The callers' && then skips the engine query on false,
// so their initial 0 is not sent in place of a real code.
bool InputManager::MappedKey(int key, int& code) const {
  if (!kbfocus) return false;
  auto it = keyMap.find(key);
  if (it == keyMap.end()) return false;
  code = it->second;
  return true;
}

bool InputManager::GetKey(int key) const {
  int code = 0;
  return MappedKey(key, code) && Input::GetKey(code);
}
bool InputManager::GetKeyDown(int key) const {
  int code = 0;
  return MappedKey(key, code) && Input::GetKeyDown(code);
}
bool InputManager::GetKeyUp(int key) const {
  int code = 0;
  return MappedKey(key, code) && Input::GetKeyUp(code);
}

void InputManager::Update() {
  // inputHandler is tested only here; the parsers dereference it unchecked and must be reached
  // through Update.
  if ((!Input::pointerOverUI() || _ignoreUICamera) && inputHandler && msfocus) ParseTouches();
}

void InputManager::ParseTouches() {
  const int count = Input::touchCount();
  switch (count) {
    case 0: return;
    case 1: ParseOneTouch(); return;
    case 2: ParseTwoTouches(); return;
    case 3: {
      // The phases are not looked at, so this action goes out on every parsed frame that has
      // exactly three touches.
      IA_ShowDebugTool action;
      inputHandler->AddInputAction(action);
      return;
    }
    default: engine::Debug::Log(std::to_string(count) + " touches got, nothing happen");
  }
}

void InputManager::ParseOneTouch() {
  const Touch& t = Input::GetTouch(0);
  switch (t.phase) {
    case TouchPhase::Began: {
      IA_OnePointPress action;
      action.pos = t.position;
      inputHandler->AddInputAction(action);
      // Both the drag threshold and the click's distance test measure from this point.
      PressPos = t.position;
      return;
    }
    // From a press at (100, 100), a move to (130, 120) gives 900 + 400 = 1300, under 1600, and
    // sends nothing; (140, 100) gives exactly 1600 and starts the drag.
    case TouchPhase::Moved: {
      // The first move of 40 pixels from the press starts the drag; every move after it drags.
      if (!isTouchMoved && (t.position - PressPos).sqrMagnitude() < touchDragThreshold) return;
      IA_OnePointDrag action;
      action.pos = t.position;
      action.deltaPos = t.deltaPosition;
      action.deltaTime = t.deltaTime;
      inputHandler->AddInputAction(action);
      isTouchMoved = true;
      return;
    }
    case TouchPhase::Ended: {
      // A drag wins over the tap count: its release sends the exit and no click.
      if (isTouchMoved) {
        IA_OnePointDragExit action;
        action.pos = t.position;
        inputHandler->AddInputAction(action);
        isTouchMoved = false;
      } else if (t.tapCount == 1) {
        if ((PressPos - t.position).sqrMagnitude() >= touchDragThreshold) return;
        IA_OnePointClick action;
        action.pos = t.position;
        inputHandler->AddInputAction(action);
      } else if (t.tapCount == 2) {
        // What counts as a double tap is the engine's tap count; no distance test.
        IA_OnePointDoubleClick action;
        action.pos = t.position;
        inputHandler->AddInputAction(action);
      }
      return;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Canceled: return;  // a cancelled drag stays a drag until a finger lifts
  }
}

void InputManager::ParseTwoTouches() {
  const Touch& t0 = Input::GetTouch(0);
  const Touch& t1 = Input::GetTouch(1);
  // One moving finger is enough unless the other is lifting; that frame falls through to the exit
  // branch instead.
  const bool dragFrame =
      (t0.phase == TouchPhase::Moved && !Lifted(t1)) || (t1.phase == TouchPhase::Moved && !Lifted(t0));
  if (dragFrame) {
    // Drops jitter only when both fingers moved at most 1 pixel; one moving 5 beside a still one
    // is sent.
    if (t0.deltaPosition.magnitude() <= 1 && t1.deltaPosition.magnitude() <= 1) return;
    IA_TwoPointDrag action;
    action.pos0 = t0.position;
    action.pos1 = t1.position;
    action.deltaPos0 = t0.deltaPosition;
    action.deltaPos1 = t1.deltaPosition;
    action.deltaTime0 = t0.deltaTime;
    action.deltaTime1 = t1.deltaTime;
    inputHandler->AddInputAction(action);
    isTwoTouchMoved = true;
  } else if ((Lifted(t0) || Lifted(t1)) && isTwoTouchMoved) {
    IA_TwoPointDragExit action;
    action.pos0 = t0.position;
    action.pos1 = t1.position;
    inputHandler->AddInputAction(action);
    // Cleared so that the second finger's lift does not send another exit.
    isTwoTouchMoved = false;
  }
}

void InputManager::Start() {
  Instance = this;
  kbfocus = true;
  msfocus = true;
}

InputManager::~InputManager() {
  // A later InputManager may have taken Instance over, and its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

ENGINE_REGISTER_TYPE(InputManager, "InputManager", engine::MonoBehaviour,
                     .Field("_ignoreUICamera", &InputManager::_ignoreUICamera))
