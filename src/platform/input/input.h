#pragma once
// The device's touch screen, mouse and keyboard as the frame sees them. Everything is sampled once
// as each frame starts (FrameLoop calls BeginFrame after its early hooks), so every component of a
// frame reads the same state. Headless there is no device: tests and hosts inject what the next
// frame samples.
//
// Touches: InjectTouches gives the next frame's whole touch list. A frame with nothing injected
// carries the fingers over as a device would: began and moved become stationary with no delta,
// ended and cancelled ones are gone. Keys and mouse buttons are held states; "down" and "up" are
// true in the one frame whose sample differs from the frame before.
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels from the bottom-left corner
  Vector2 deltaPosition;  // pixels since the last frame
  float deltaTime = 0;    // seconds since the last change
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// The engine's key codes the client uses (numbers as the scripts know them).
namespace KeyCode {
constexpr int None = 0;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Alpha0 = 48;  // ... Alpha9 = 57
constexpr int A = 97;       // ... Z = 122
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int Mouse0 = 323;  // ... Mouse6 = 329
}  // namespace KeyCode

class Input {
 public:
  static int touchCount();
  // Touch i of this frame; an index outside the list is an error (std::out_of_range).
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();

  static Vector3 mousePosition();
  // Buttons 0 left, 1 right, 2 middle; other numbers read as not pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // "Mouse ScrollWheel" (this frame's wheel movement); every other axis name reads 0.
  static float GetAxis(const char* axisName);

  static bool GetKey(int keyCode);
  static bool GetKeyDown(int keyCode);
  static bool GetKeyUp(int keyCode);
  static bool anyKey();      // a key or mouse button held
  static bool anyKeyDown();  // one went down this frame

  // Whether the first touch is over a UI element this frame (false without touches).
  static bool pointerOverUI();

  // What the next frame samples.
  static void InjectTouches(std::vector<Touch> touches);
  static void SetMousePosition(Vector3 position);
  static void SetMouseButton(int button, bool held);
  static void SetScrollWheel(float delta);  // one frame's movement
  static void SetKey(int keyCode, bool held);
  // Forces the "pointer over UI" answer of the frames that follow; cleared by ClearPointerOverUI,
  // after which the UI probe decides again.
  static void SetPointerOverUI(bool over);
  static void ClearPointerOverUI();

  // The frame loop's sampling step. `overUI` is the UI layer's ray test of a screen point (null:
  // nothing is over the UI); a forced answer takes its place.
  using UIProbe = bool (*)(Vector2 screenPoint);
  static void BeginFrame(UIProbe overUI = nullptr);
  // No fingers, keys or buttons; no forced answer (tests).
  static void Reset();
};

}  // namespace engine
