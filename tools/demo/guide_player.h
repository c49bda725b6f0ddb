#pragma once
// The player's part in a forced guide of the game run: once the guide's arrow points at a new
// target, the target is tapped through the UI camera that sees its layer, as a finger would, and
// the tap is printed. The guide's scripts do the rest (they close the story panels themselves).
#include <functional>
#include <string>

#include "platform/scene/game_object.h"

namespace demo {

class GuidePlayer {
 public:
  using Printer = std::function<void(const std::string&)>;
  explicit GuidePlayer(Printer print) : print_(std::move(print)) {}
  // Looks once after a frame; taps at most one new target.
  void AfterFrame();

 private:
  Printer print_;
  engine::Ref<engine::GameObject> lastArrow_;
};

}  // namespace demo
