#pragma once
// The holder of the login movie. No login movie is played: the holder removes its own object as
// soon as it is created.
#include "platform/scene/mono_behaviour.h"

class LoginCGPlayer : public engine::MonoBehaviour {
 protected:
  void Awake() override;
};
