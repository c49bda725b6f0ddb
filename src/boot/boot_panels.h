#pragma once
// The boot's panels, made from the built-in templates, and the process-wide hooks it installs.
#include "platform/scene/game_object.h"

class BootPanels {
 public:
  // The rescue panel "GameButtonPanel": survives scene loads, one at a time by name.
  static engine::GameObject* ShowRescuePanel();
  // The failure panel "GameFail_MessageBox", in the current scene.
  static engine::GameObject* ShowFailurePanel();
  // The process-wide hooks the boot installs: messages from the Android side go to the named
  // object's method (main thread); the sign-on step sees whether the front door exists.
  static void ConnectServices();
};
