#pragma once
// The script demo scene's start: makes the package catalogue the bundle loader's catalogue, loads
// the texts of a script bundle through the loader into the script state, then hosts a module on a
// new object "Game" as a script host (its lifecycle calls then follow the frames). Tears the state
// down when the application quits.
#include <string>

#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

namespace demo {

class ScriptBoot : public engine::MonoBehaviour {
 public:
  std::string bundle = "lua";
  std::string module = "Game";

 protected:
  void Start() override;
  void OnApplicationQuit() override;

 private:
  engine::Task Boot();

  engine::Ref<engine::GameObject> host_;
};

}  // namespace demo
