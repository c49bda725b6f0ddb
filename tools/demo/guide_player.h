#pragma once
// The player's part in a forced guide of the game run: once the guide's arrow points at a new
// target, the target is tapped through the UI camera that sees its layer, as a finger would, and
// the tap is printed. A drag step's source is dragged onto its drop target the same way: a finger
// pressed on the source, moved over a few frames and lifted over the target, injected one frame at
// a time so that the UI camera turns them into a drag and a drop. The guide's scripts do the rest
// (they close the story panels themselves).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"

namespace demo {

class GuidePlayer {
 public:
  using Printer = std::function<void(const std::string&)>;
  explicit GuidePlayer(Printer print) : print_(std::move(print)) {}
  // Looks once after a frame: injects the next frame's touches of a drag under way, else taps (or
  // starts dragging) at most one new target.
  void AfterFrame();

 private:
  Printer print_;
  engine::Ref<engine::GameObject> lastArrow_;
  std::vector<engine::Touch> drag_;
  std::size_t next_ = 0;
};

}  // namespace demo
