#include "presentation/input_manager.h"

#include "platform/scene/type_registry.h"

void InputManager::SetKeyMap(const std::map<int, int>* map) {
  if (map) keyMap = *map;
}

void InputManager::SetKeyCode(int key, int code) {
  keyMap.erase(key);
  keyMap.emplace(key, code);
}

int InputManager::GetKeyCode(int key) const {
  auto it = keyMap.find(key);
  return it == keyMap.end() ? kNoKey : it->second;
}

void InputManager::Start() {
  Instance = this;
  kbfocus = true;
  msfocus = true;
}

InputManager::~InputManager() {
  if (Instance == this) Instance = nullptr;
}

ENGINE_REGISTER_TYPE(InputManager, "InputManager", engine::MonoBehaviour,
                     .Field("_ignoreUICamera", &InputManager::_ignoreUICamera))
