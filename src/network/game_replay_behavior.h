#pragma once
// The message target of a replay object: the device side sends it the replay's state, which goes
// on to the replay callback the scripts set (PlatformUtilies::NotifyReplayState). Main thread only.
#include <string>

#include "platform/scene/mono_behaviour.h"

class GameReplayBehavior : public engine::MonoBehaviour {
 public:
  void ReplayStateCallback(const std::string& state);
};
