#pragma once
// The player's fingers in the game run: once a scripts' gesture component (InputManager) has a
// receiver attached, the player taps each script button on its object (ClickButton and
// CloseButton, where the UI camera that sees them shows them, as a finger on the glass), then
// makes a tap, a one-finger drag and a two-finger pinch away from them. The touches are injected one frame at
// a time, so the engine samples them as a device's; what they turn into is the scripts' business. Each
// gesture component is played once.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"

class InputManager;

namespace demo {

class TouchPlayer {
 public:
  using Printer = std::function<void(const std::string&)>;
  explicit TouchPlayer(Printer print) : print_(std::move(print)) {}
  // Looks once after a frame: starts the touches for a newly listening gesture component, or
  // injects the next frame's touches of the ones under way.
  void AfterFrame();

 private:
  void Plan(InputManager& manager);

  Printer print_;
  engine::Ref<InputManager> played_;
  std::vector<std::vector<engine::Touch>> frames_;
  std::size_t next_ = 0;
};

}  // namespace demo
