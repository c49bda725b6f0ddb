#pragma once
// The built-in scene "CrowdDemo" (torvik-client --scene CrowdDemo): wanderers on a grid graph and
// zombies on the navigation mesh the content builder baked ("Nav/crowd_yard"), all on the one
// crowd tick; each second it prints how many move and how many reached their targets and one
// zombie's position record, and a city path places an object at three times. Quits when done.
#include "platform/scene/mono_behaviour.h"

namespace demo {

// Registers the scene's component (the host calls it: nothing else refers to the demo's code).
void RegisterCrowdDemo();

}  // namespace demo
