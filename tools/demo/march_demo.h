#pragma once
// The march part of the world-map demo scene, as a frame task on a host behaviour: draws an own, an
// other player's and a scout march on the current map, moves the view window and prints each
// line's points, then draws 500 other players' marches in background mode and prints the main
// thread's applied cost per frame until they are all on the map. Every line it draws is destroyed
// at the end.
#include <functional>
#include <string>

#include "platform/tasks/task.h"

namespace demo {

engine::Task MarchDemo(std::function<void(const std::string&)> print);

}  // namespace demo
