#pragma once
// The touch-gesture component: each frame it turns the engine's touches into gesture actions
// (press, click, double click, drag and drag end with one finger; drag and drag end with two; a
// debug action with three) and hands each to its one receiver, `inputHandler`, which the handler
// sets itself. It keeps only a few flags between frames and parses nothing while the pointer is
// over a UI element. Focus flags and the key map gate the engine's key and button queries.
#include <map>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "presentation/input_handler.h"

class InputManager : public engine::MonoBehaviour {
 public:
  static constexpr float touchDragThreshold = 1600;  // squared pixels: 40 pixels
  static constexpr int BUTTON_LEFT = 0;
  static constexpr int BUTTON_RIGHT = 1;
  static constexpr int BUTTON_MIDDLE = 2;
  static constexpr int kNoKey = 0;

  // The last InputManager that started.
  static inline InputManager* Instance = nullptr;

  bool _ignoreUICamera = false;
  engine::Vector2 PressPos{0, 0};
  bool isTouchMoved = false;
  bool isTwoTouchMoved = false;
  std::map<int, int> keyMap;
  bool kbfocus = true;
  bool msfocus = true;
  InputHandler* inputHandler = nullptr;

  bool KeyBoardFocus() const { return kbfocus; }
  void SetKeyBoardFocus(bool v) { kbfocus = v; }
  bool MouseFocus() const { return msfocus; }
  void SetMouseFocus(bool v) { msfocus = v; }

  // The engine's mouse and key state, gated by the focus flags; keys go through `keyMap`.
  engine::Vector3 MousePosition() const;
  bool AnyKey() const;
  bool AnyKeyDown() const;
  float GetMouseAxis() const;  // "Mouse ScrollWheel"
  bool MouseButton(int button) const;
  bool MouseButtonDown(int button) const;
  bool MouseButtonUp(int button) const;
  bool GetKey(int key) const;
  bool GetKeyDown(int key) const;
  bool GetKeyUp(int key) const;

  // A null map is ignored.
  void SetKeyMap(const std::map<int, int>* map);
  void SetKeyCode(int key, int code);
  void RemoveKeyCode(int key) { keyMap.erase(key); }
  bool ContainsKey(int key) const { return keyMap.count(key) != 0; }
  int GetKeyCode(int key) const;

  ~InputManager() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ParseTouches();
  void ParseOneTouch();
  void ParseTwoTouches();
  bool MappedKey(int key, int& code) const;
};
