/*
 * Turns injected device state into per-frame input. Setters write to a pending sample, and
 * BeginFrame moves the current sample to previous and copies pending into current, so queries see
 * one fixed picture for the whole frame. Down and up events aren't stored but found by comparing
 * current with previous. BeginFrame must therefore run once per frame, after that frame's
 * injections and before its queries.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

namespace engine {
namespace {

constexpr int kButtons = 3;

struct Sampled {
  std::vector<Touch> touches;
  Vector3 mouse;
  bool buttons[kButtons] = {false, false, false};
  float scroll = 0;
  std::set<int> keys;
};

struct InputState {
  // Keys, buttons and mouse position stay in pending until changed, so a held key needs setting
  // once; touches and scroll are cleared each frame.
  Sampled pending, current, previous;
  bool touchesInjected = false;
  std::optional<bool> forcedOverUI;
  bool overUI = false;
};

InputState& state() {
  static InputState s;
  return s;
}

// A finger left alone for a frame: still down, not moving.
std::vector<Touch> CarriedOver(const std::vector<Touch>& last) {
  std::vector<Touch> next;
  for (Touch t : last) {
    // An ended touch is seen for one frame and then dropped; one that began and gets no update
    // becomes Stationary in the next.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    next.push_back(t);
  }
  return next;
}

bool ValidButton(int button) { return button >= 0 && button < kButtons; }

}  // namespace

int Input::touchCount() { return static_cast<int>(state().current.touches.size()); }

const Touch& Input::GetTouch(int index) {
  const auto& list = state().current.touches;
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw std::out_of_range("Input.GetTouch: no touch " + std::to_string(index));
  // The reference points into the current list, so it must not be kept past the next BeginFrame or
  // Reset.
  return list[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return state().current.touches; }

Vector3 Input::mousePosition() { return state().current.mouse; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && state().current.buttons[button]; }
bool Input::GetMouseButtonDown(int button) {
  // True only in the first frame of a press: held over frames 5 to 7, the button is down in 5 and
  // up in 8.
  return ValidButton(button) && state().current.buttons[button] && !state().previous.buttons[button];
}
bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && !state().current.buttons[button] && state().previous.buttons[button];
}

float Input::GetAxis(const char* axisName) {
  return axisName && std::string_view(axisName) == "Mouse ScrollWheel" ? state().current.scroll : 0.0f;
}

bool Input::GetKey(int keyCode) { return state().current.keys.count(keyCode) != 0; }
bool Input::GetKeyDown(int keyCode) { return GetKey(keyCode) && !state().previous.keys.count(keyCode); }
bool Input::GetKeyUp(int keyCode) { return !GetKey(keyCode) && state().previous.keys.count(keyCode); }

bool Input::anyKey() {
  const Sampled& c = state().current;
  return !c.keys.empty() || std::any_of(std::begin(c.buttons), std::end(c.buttons), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
  const Sampled &c = state().current, &p = state().previous;
  // A new press counts even while other keys are already held.
  for (int key : c.keys)
    if (!p.keys.count(key)) return true;
  for (int b = 0; b < kButtons; ++b)
    if (c.buttons[b] && !p.buttons[b]) return true;
  return false;
}

bool Input::pointerOverUI() { return state().overUI; }

void Input::InjectTouches(std::vector<Touch> touches) {
  state().pending.touches = std::move(touches);
  // The flag, not the list's size, marks an injection: an empty list removes all touches in the
  // next frame, whereas no injection carries the old ones over.
  state().touchesInjected = true;
}
void Input::SetMousePosition(Vector3 position) { state().pending.mouse = position; }
void Input::SetMouseButton(int button, bool held) {
  if (ValidButton(button)) state().pending.buttons[button] = held;
}
void Input::SetScrollWheel(float delta) { state().pending.scroll = delta; }
void Input::SetKey(int keyCode, bool held) {
  if (held) state().pending.keys.insert(keyCode);
  else state().pending.keys.erase(keyCode);
}
// Takes effect at the next BeginFrame and overrides the probe there until cleared, with false as
// binding as true.
void Input::SetPointerOverUI(bool over) { state().forcedOverUI = over; }
void Input::ClearPointerOverUI() { state().forcedOverUI.reset(); }

void Input::BeginFrame(UIProbe overUI) {
  InputState& s = state();
  s.previous = std::move(s.current);
  s.current = s.pending;
  // Needs previous to be filled already, since the touches being carried over were moved there.
  if (!s.touchesInjected) s.current.touches = CarriedOver(s.previous.touches);
  s.touchesInjected = false;
  s.pending.touches.clear();
  s.pending.scroll = 0;  // wheel movement belongs to one frame
  if (s.forcedOverUI) {
    s.overUI = *s.forcedOverUI;
  } else if (overUI) {
    // Only a finger on the screen points at anything; a headless mouse has no real position.
    s.overUI = !s.current.touches.empty() && overUI(s.current.touches.front().position);
  } else {
    s.overUI = false;
  }
}

void Input::Reset() { state() = InputState{}; }

}  // namespace engine
